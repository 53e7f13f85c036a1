#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Vector.h"
#include "src/utilities/ApplicationEvent.h"
#include "src/utilities/ILazy.h"

enum class SwipeDirection { Up = 0, Down = 1, Left = 2, Right = 3 };

struct SwipeData {
    Engine::Vector2 startPosition;
    Engine::Vector2 endPosition;
    SwipeDirection direction = SwipeDirection::Up;
};

namespace Zub::Utilities {

// Watches the touches and reports each swipe on a static event. A long drag reports a series of
// swipes, each measured from where the previous one was reported. The two points are shared by
// every finger, so two fingers moving at once disturb each other.
class DSwipes : public Engine::Behaviour, public ILazy {
public:
    bool detectSwipeOnlyAfterRelease = false;
    // Screen pixels; a swipe must be strictly longer along one axis.
    float minDistanceForSwipe = 10;
    Engine::Vector2 fingerDownPosition;
    Engine::Vector2 fingerUpPosition;

    // Stays subscribed across scenes; a new launch starts with no subscribers.
    static inline ApplicationEvent<DSwipes, const SwipeData&> SwipeHappened;

    void Update() override;

private:
    void DetectSwipe();
};

}  // namespace Zub::Utilities
