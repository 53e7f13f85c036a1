#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicMaterial.h"
#include "src/control/JoystickOnUiTolvar.h"
#include "src/core/SceneInstance.h"
#include "src/match/EmotionChanger.h"
#include "src/match/RandomAnimAttackPlayer.h"

// The referee of the duel. Every frame it compares the two nail markers: when they touch, the
// higher one is on top; a contact held a little over half a second starts the pin countdown, and
// whoever is on top when it runs out wins the round. It also drives the opponent's animation, the
// hands' surfaces, the encouragement text and the faces, and locks both sides once a round is won.
class EnemyFightSystem : public Engine::Behaviour {
public:
    // Contact must last longer than this before the countdown starts.
    static constexpr float kContactBeforeCountdown = 0.5f;
    // Opponent box widths: narrow lets the thumbs slide apart, wide lets them grip.
    static constexpr float kSlipperyBoxWidth = 0.38f;
    static constexpr float kGrippyBoxWidth = 0.58f;

    // The referee of the current scene: the one created last.
    static inline Zub::Core::SceneInstance<EnemyFightSystem> instance;

    Engine::Ref<Engine::SceneObject> heroNail;
    Engine::Ref<Engine::SceneObject> enemyNail;
    float minDistance = 0.5f;
    float minYDistance = 0.2f;
    bool interacting = false;
    Engine::Ref<RandomAnimAttackPlayer> randomAnimAttackPlayer;
    float interactedTimer = 0;
    float countdownTimer = 0;
    bool counting = false;
    float countdownDuration = 3;
    // Any component on the label's object (interface or scene text).
    Engine::Ref<Engine::Component> encouragementText;
    Engine::Ref<EmotionChanger> playerEmotionChanger;
    Engine::Ref<EmotionChanger> enemyEmotionChanger;
    Engine::Ref<Engine::PhysicMaterial> highFrictionMaterial;
    Engine::Ref<Engine::PhysicMaterial> lowFrictionMaterial;
    std::vector<Engine::Ref<Engine::Collider>> playerColliders;
    // Boxes only: their width is rewritten.
    std::vector<Engine::Ref<Engine::BoxCollider>> enemyColliders;
    Engine::Ref<JoystickOnUiTolvar> joystickOnUiTolvar;
    bool fightStart = false;
    bool fightEnd = false;
    // What the encouragement says with the player on top and with the opponent on top; two
    // players on one device get texts that name the side.
    std::string holdText = "HOLD ENEMY!";
    std::string escapeText = "ESCAPE THE PIN!";

    Engine::Event<> CountdownStarted;
    Engine::Event<> CountdownFinished;
    Engine::Event<> RoundSuccess;
    Engine::Event<> RoundFailure;
    Engine::Event<> OnFightStarted;

    float CountdownTimer() const { return countdownTimer; }
    bool IsCounting() const { return counting; }

    void DetectInteraction();
    void Success();
    void Failure();
    void DisablePlayerEnemyMovement();
    void EnablePlayerEnemyMovement();
    void SetCoundownDuration(float f);

    void Awake() override;
    void Update() override;

private:
    void ApplySurfaces(bool grippy);
    void ResetContact();
};
