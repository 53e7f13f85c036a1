#pragma once
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

class JoystickOnUiTolvar;
class RandomAnimAttackPlayer;
namespace Zub {
class GameFinishWindowsSwitcher;
}

// Hands the opponent's thumb to a second person on the same device. In two-player mode the
// opponent stops attacking on its own, its reference thumb takes the pose blend that a second
// stick steers, the screen is split between the two sticks (left half: the player's thumb,
// right half: the opponent's), and the result windows name the winning side. The referee, the
// rounds and the results themselves do not change.
//
// The mode is the player's choice, kept in the stored setting "Players" (1 or 2) so that it
// survives restarts; a level can fix it with `players`.
class TwoPlayerMode : public Engine::Behaviour {
public:
    static constexpr const char* kPlayersKey = "Players";
    static constexpr const char* kLeftWins = "LEFT WINS!";
    static constexpr const char* kRightWins = "RIGHT WINS!";

    // 0: follow the stored choice; 1 or 2 fixes the mode for this level.
    int players = 0;
    Engine::Ref<RandomAnimAttackPlayer> opponent;
    Engine::Ref<Engine::Animator> opponentHand;
    // The pose blend the second stick drives (the player's own hand controller).
    Engine::Ref<Engine::AnimatorController> steeredHand;
    Engine::Ref<JoystickOnUiTolvar> leftStick;
    Engine::Ref<JoystickOnUiTolvar> rightStick;
    // Shown only in two-player mode (the second stick, its steering chain).
    std::vector<Engine::Ref<Engine::SceneObject>> twoPlayerOnly;
    Engine::Ref<Zub::GameFinishWindowsSwitcher> finishWindows;
    // Shown only in one-player mode (coins and rewards are not paid between two people).
    std::vector<Engine::Ref<Engine::SceneObject>> singlePlayerOnly;
    // The mode button's label; it offers the other mode.
    Engine::Ref<Engine::Text> modeButtonLabel;

    // Runs before the opponent and the sticks start.
    int ExecutionOrder() const override { return -90; }
    void Awake() override;

    bool IsTwoPlayers() const { return twoPlayers_; }
    // The stored choice (1 when none was made).
    static int StoredPlayers();
    static void StorePlayers(int players);
    // For the mode button: switches to the other mode and builds the level again.
    void TogglePlayers();

private:
    void ApplyTwoPlayers();
    bool twoPlayers_ = false;
};
