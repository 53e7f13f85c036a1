#pragma once
#include "src/core/SmartScript.h"

namespace Zub {

// What the game knows of the phone's platform. The version is read once per run; a failed read
// is written to the console and raised to every user, since no number would be the truth.
class AndroidHelper : public Core::SmartScript {
public:
    static constexpr int DefaultAndroidApiLevel = 31;

    // The platform's API level, 1..100; the default level where there is no phone platform.
    static int ApiLevel();
    static bool IsOldDevice() { return ApiLevel() < 26; }
};

}  // namespace Zub
