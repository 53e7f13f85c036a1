#pragma once
#include <iterator>

#include "engine/core/Application.h"

namespace Zub::Utilities {

struct TibbSugar {
    template <class C>
    static bool IsIndexOut(int index, const C& collection) {
        return index >= static_cast<int>(std::size(collection));
    }
    // Whether the game clock has reached `checkTime`.
    static bool IsTimePassed(float checkTime) { return checkTime <= Engine::Application::Current().Time(); }
};

}  // namespace Zub::Utilities
