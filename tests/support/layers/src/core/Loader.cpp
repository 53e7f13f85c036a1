#include "src/core/Facade.h"

namespace Zub {
// The core calls into progression through a declaration of its own: no include shows it.
bool LoadsLevel() { return Facade::_level() != nullptr; }
}  // namespace Zub
