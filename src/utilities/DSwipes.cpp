/*
 * Turns touch movement into swipe events. Update goes through the frame's touches and keeps two
 * points: fingerUpPosition, from which a swipe is measured, and fingerDownPosition, the latest
 * touch position. DetectSwipe compares them, picks the dominant axis and notifies the static
 * event.
 */
#include "src/utilities/DSwipes.h"

#include <cmath>

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "engine/input/Input.h"
#include "src/utilities/AppOf.h"

namespace Zub::Utilities {

void DSwipes::Update() {
    for (const Engine::Touch& touch : AppOf(*this).GetInput().Touches()) {
        // Both points start at the touch, so the distance begins at zero and nothing carries over
        // from an earlier one.
        if (touch.phase == Engine::TouchPhase::Began) {
            fingerUpPosition = touch.position;
            fingerDownPosition = touch.position;
        }
        if (!detectSwipeOnlyAfterRelease && touch.phase == Engine::TouchPhase::Moved) {
            fingerDownPosition = touch.position;
            DetectSwipe();
        }
        if (touch.phase == Engine::TouchPhase::Ended) {
            fingerDownPosition = touch.position;
            DetectSwipe();
        }
    }
}

void DSwipes::DetectSwipe() {
    const Engine::Vector2 d = fingerDownPosition - fingerUpPosition;
    if (std::fabs(d.y) <= minDistanceForSwipe && std::fabs(d.x) <= minDistanceForSwipe) return;
    SwipeData data;
    // A tie goes to the horizontal axis: (20, 20) is Right.
    if (std::fabs(d.y) > std::fabs(d.x))
        data.direction = d.y > 0 ? SwipeDirection::Up : SwipeDirection::Down;
    else
        data.direction = d.x > 0 ? SwipeDirection::Right : SwipeDirection::Left;
    data.startPosition = fingerDownPosition;
    data.endPosition = fingerUpPosition;
    if (!SwipeHappened.Empty()) SwipeHappened.Invoke(data);
    // Restarts the measurement here. With a minimum of 10, a drag to 8, 16 and 25 pixels reports
    // once, at 16; the remaining 9 are too short.
    fingerUpPosition = fingerDownPosition;
}

}  // namespace Zub::Utilities

ENGINE_REGISTER_ENUM(SwipeDirection, {"Up", SwipeDirection::Up}, {"Down", SwipeDirection::Down},
                     {"Left", SwipeDirection::Left}, {"Right", SwipeDirection::Right});

ENGINE_REGISTER_COMPONENT(Zub::Utilities::DSwipes, Engine::Behaviour)
    .Field("detectSwipeOnlyAfterRelease", &Zub::Utilities::DSwipes::detectSwipeOnlyAfterRelease)
    .Field("minDistanceForSwipe", &Zub::Utilities::DSwipes::minDistanceForSwipe);
