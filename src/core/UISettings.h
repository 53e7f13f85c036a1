/*
 * Holds the opening delays of the win and lose windows, both defaulting to 1.
 */
#pragma once
#include "src/core/SingletonData.h"

namespace Zub::Core {

class UISettings : public SingletonData<UISettings> {
public:
    // Level windows
    float winWindowOpenDelay = 1;
    float loseWindowOpenDelay = 1;
};

}  // namespace Zub::Core
