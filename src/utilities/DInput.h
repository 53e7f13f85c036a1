#pragma once
#include <functional>

#include "engine/math/Vector.h"

namespace Zub::Utilities {

// The game's reading of the primary pointer and the four direction keys (arrows or WASD, either
// key of a pair counts), plus conversions from a swipe or the held keys to a direction.
struct DInput {
    static Engine::Vector3 MousePosition();
    static bool IsMousePressed();
    static bool IsMousePressing();
    static bool IsMouseReleased();

    static bool IsLeftPressed();
    static bool IsLeftPressing();
    static bool IsLeftReleased();
    static bool IsRightPressed();
    static bool IsRightPressing();
    static bool IsRightReleased();
    static bool IsUpPressed();
    static bool IsUpPressing();
    static bool IsUpReleased();
    static bool IsDownPressed();
    static bool IsDownPressing();
    static bool IsDownReleased();

    // Whether any interface element lies under the pointer.
    static bool IsMouseOverUiElement();

    // Clockwise degrees from straight up, in (0, 360]: right 90, down 180, left 270, up 360.
    static float GetAngleFromSwipe(Engine::Vector2 swipe);
    // The sector the swipe's angle falls in, turned by `offset` degrees; earlier sectors win
    // on their shared edges, and past 315 + offset nothing matches.
    static Engine::Vector2 GetDirectionVectorFromSwipe(Engine::Vector2 swipe, float offset);
    // From the held keys: Right beats Left, Down beats Up; the vertical key goes to z when is3d.
    static Engine::Vector3 GetDirectionVectorFromArrowKeys(Engine::Vector3 swipe, bool is3d);
    // As above, and every held direction calls its action.
    static Engine::Vector3 GetDirectionVectorFromArrowKeys(Engine::Vector2 swipe,
                                                           const std::function<void()>& left,
                                                           const std::function<void()>& right,
                                                           const std::function<void()>& up,
                                                           const std::function<void()>& down, bool is3d);
};

}  // namespace Zub::Utilities
