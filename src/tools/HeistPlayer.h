#pragma once
#include "engine/core/Event.h"
#include "engine/math/Vector.h"
#include "src/core/GameStateMachineUser.h"

struct SwipeData;

// The sneaking player of the heist sample: walks with the arrow keys or WASD, or for a moment in
// the direction of a swipe, on a character controller; stands still once the level has ended.
class HeistPlayer : public Zub::Core::GameStateMachineUser {
public:
    float speed = 3;
    // How long one swipe keeps the player walking.
    float swipeWalkSeconds = 0.7f;
    bool canMove = true;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnGameFinish() override { canMove = false; }

private:
    void OnSwipe(const SwipeData& swipe);
    Engine::Vector3 swipeDirection_;
    float swipeLeft_ = 0;
    Engine::Event<const SwipeData&>::Id swipeId_ = 0;
};
