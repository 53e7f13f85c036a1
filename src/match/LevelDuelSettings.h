#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

class EnemyFightSystem;

// What makes one level of the duel feel different from another, carried by each level template
// and applied to the scene's duel as soon as the template is built, before any duel component
// starts. A value of zero or below keeps what the scene has.
class LevelDuelSettings : public Engine::Behaviour {
public:
    // Seconds the opponent waits between attacks: a uniform draw between x and y.
    Engine::Vector2 opponentPause{0, 0};
    // Seconds a pin must be held to take the round.
    float countdownDuration = 0;
    // Seconds on the round clock.
    float roundTime = 0;
    // How fast the opponent's hand moves through its attacks (1 = as animated).
    float opponentSpeed = 0;
    // Scales the springs that drive the opponent's thumb (1 = as in the scene): how hard it bears
    // down on a pinned thumb and heaves up from under one.
    float opponentDrive = 0;
    // How far the player's thumb goes for a push of the stick (1 = as in the scene); above 1 a
    // part-way push already steers it all the way, so the stick's depth matters less than timing.
    float stickGain = 0;

    void Awake() override;
    void Apply();

private:
    void StrengthenOpponent(EnemyFightSystem& referee);
    // The springs are scaled once, however often the settings are applied.
    bool strengthened_ = false;
};
