#include "src/utilities/DLog.h"

namespace Zub::Utilities {

std::string DLog::Colored(const std::string& message, const std::string& color) {
    const std::string hex = !color.empty() && color.front() == '#' ? color : "#" + color;
    return "<color=" + hex + ">" + message + "</color>";
}

// Left out of the build on purpose: a released game keeps no log.
void DLog::PrintColored(const std::string&, const std::string&) {}

}  // namespace Zub::Utilities
