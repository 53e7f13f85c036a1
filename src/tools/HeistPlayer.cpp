/*
 * Moves and turns the player each frame from the arrow keys or a recent swipe. OnEnable subscribes
 * OnSwipe, which stores a direction and a countdown, and Update uses these up while no direction
 * key is pressed. OnDisable needs the stored id to end that subscription.
 */
#include "src/tools/HeistPlayer.h"

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"
#include "engine/physics/CharacterController.h"
#include "src/utilities/AppOf.h"
#include "src/utilities/DInput.h"
#include "src/utilities/DSwipes.h"

void HeistPlayer::OnEnable() {
    GameStateMachineUser::OnEnable();
    swipeId_ =
        Zub::Utilities::DSwipes::SwipeHappened.Subscribe([this](const SwipeData& s) { OnSwipe(s); }, this);
}

void HeistPlayer::OnDisable() {
    Zub::Utilities::DSwipes::SwipeHappened.Unsubscribe(swipeId_);
    GameStateMachineUser::OnDisable();
}

void HeistPlayer::OnSwipe(const SwipeData& swipe) {
    switch (swipe.direction) {
        case SwipeDirection::Up:
            swipeDirection_ = {0, 0, 1};
            break;
        case SwipeDirection::Down:
            swipeDirection_ = {0, 0, -1};
            break;
        case SwipeDirection::Left:
            swipeDirection_ = {-1, 0, 0};
            break;
        case SwipeDirection::Right:
            swipeDirection_ = {1, 0, 0};
            break;
    }
    // A new swipe restarts the full time and does not add to what is left.
    swipeLeft_ = swipeWalkSeconds;
}

void HeistPlayer::Update() {
    const float dt = Zub::Utilities::AppOf(*this).DeltaTime();
    Engine::Vector3 dir = Zub::Utilities::DInput::GetDirectionVectorFromArrowKeys(Engine::Vector3{}, true);
    // A key cancels the rest of the swipe, so the swipe walk does not resume when the key is
    // released.
    if (dir.SqrMagnitude() > 0) swipeLeft_ = 0;
    if (swipeLeft_ > 0) {
        dir = swipeDirection_;
        swipeLeft_ -= dt;
    }
    if (!canMove || dir.SqrMagnitude() == 0) return;
    // Normalizing keeps diagonals from being faster: at speed 3 and a step of 0.02 s, the motion
    // is 0.06 units in any direction.
    const Engine::Vector3 motion = dir.Normalized() * (speed * dt);
    if (auto* cc = GetComponent<Engine::CharacterController>())
        cc->Move(motion);
    else
        GetTransform().Translate(motion, Engine::Space::World);
    // The return above has ruled out a zero direction, which would give no heading to look along.
    GetTransform().SetRotation(Engine::Quaternion::LookRotation(dir));
}

ENGINE_REGISTER_COMPONENT(HeistPlayer, Zub::Core::GameStateMachineUser)
    .Field("speed", &HeistPlayer::speed)
    .Field("swipeWalkSeconds", &HeistPlayer::swipeWalkSeconds)
    .Field("canMove", &HeistPlayer::canMove);
