#pragma once
#include <cstdint>

namespace Zub::UI {

// Which pair of a button's events drives an interface animation.
enum class UIEvent : int32_t {
    Click = 0,  // pointer-down and pointer-up
    Hover = 1,  // pointer-enter and pointer-exit
};

}  // namespace Zub::UI
