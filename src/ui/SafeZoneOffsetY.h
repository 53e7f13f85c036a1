#pragma once
#include "src/core/SmartScript.h"

namespace Zub {

// Moves an interface object by the configured offset on devices whose safe area is shorter than
// the screen (a cut-out or rounded corners).
class SafeZoneOffsetY : public Core::SmartScript {
public:
    void Start() override;
};

}  // namespace Zub
