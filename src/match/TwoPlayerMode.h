#pragma once
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Color.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/ui/Text.h"

class EnemyFightSystem;
class JoystickOnUiTolvar;
class RandomAnimAttackPlayer;
namespace Zub {
class GameFinishWindowsSwitcher;
}

// Hands the opponent's thumb to a second person on the same device. In two-player mode the
// opponent stops attacking on its own, its reference thumb takes the pose blend that a second
// stick steers, the screen is split between the two sticks (left half: the player's thumb,
// right half: the opponent's), and the texts name the side they speak of. The referee, the
// rounds and the results themselves do not change.
//
// Two people are equals: the opponent's longer, stiffer thumb becomes the player's. Its joints
// take the player's drives, its boxes give way to the player's capsules, its nail moves to the
// player's reach, both sides steer the same poses, and the referee's grip is the same whoever
// is on top.
//
// The mode is the player's choice, kept in the stored setting "Players" (1 or 2) so that it
// survives restarts; a level can fix it with `players`.
class TwoPlayerMode : public Engine::Behaviour {
public:
    static constexpr const char* kPlayersKey = "Players";
    static constexpr const char* kLeftWins = "LEFT WINS!";
    static constexpr const char* kRightWins = "RIGHT WINS!";
    static constexpr const char* kLeftPins = "LEFT PINS!";
    static constexpr const char* kRightPins = "RIGHT PINS!";

    // A label that reads otherwise for two players.
    struct Retext {
        Engine::Ref<Engine::Text> label;
        std::string text;
        // 0 keeps the label's size.
        int fontSize = 0;
        // Fully transparent keeps the label's colour.
        Engine::Color color{0, 0, 0, 0};
    };

    // 0: follow the stored choice; 1 or 2 fixes the mode for this level.
    int players = 0;
    Engine::Ref<RandomAnimAttackPlayer> opponent;
    Engine::Ref<Engine::Animator> opponentHand;
    Engine::Ref<Engine::Animator> playerHand;
    // The pose blend both sticks drive for two players, fitted to the thumb they share.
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
    std::vector<Retext> twoPlayerTexts;

    // Making the right thumb the left one's equal.
    Engine::Ref<EnemyFightSystem> referee;
    // The right thumb's nail at the left one's reach.
    Engine::Ref<Engine::SceneObject> evenNail;
    // Both hands' surface, whoever is on top.
    Engine::Ref<Engine::PhysicMaterial> evenSurface;
    // Joint by joint, the right thumb takes the left one's drives.
    std::vector<Engine::Ref<Engine::ConfigurableJoint>> leftJoints;
    std::vector<Engine::Ref<Engine::ConfigurableJoint>> rightJoints;
    std::vector<Engine::Ref<Engine::Collider>> singlePlayerColliders;
    std::vector<Engine::Ref<Engine::Collider>> twoPlayerColliders;
    // The fighters' faces trade places, so that each side's face is on its own half.
    Engine::Ref<Engine::Transform> playerFace;
    Engine::Ref<Engine::Transform> opponentFace;

    // Runs before the opponent and the sticks start.
    int ExecutionOrder() const override { return -90; }
    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    bool IsTwoPlayers() const { return twoPlayers_; }
    // The stored choice (1 when none was made).
    static int StoredPlayers();
    static void StorePlayers(int players);
    // For the mode button: switches to the other mode and builds the level again.
    void TogglePlayers();

private:
    void ApplyTwoPlayers();
    void EvenTheThumbs();
    bool twoPlayers_ = false;
};
