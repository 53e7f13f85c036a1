/*
 * Writes one scene's duel tuning into the opponents, the referee and the round clock found there.
 * Awake runs it through Apply, which is also registered as an operation and can be run again. Each
 * setting has its own guard, so a value of zero or less leaves the component with what it already
 * has.
 */
#include "src/progression/LevelDuelSettings.h"

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/data/Register.h"
#include "src/match/EnemyFightSystem.h"
#include "src/match/MatchTimer.h"
#include "src/match/RandomAnimAttackPlayer.h"

void LevelDuelSettings::Awake() { Apply(); }

void LevelDuelSettings::Apply() {
    Engine::Scene& scene = GetScene();
    // Inactive parts too: the round clock is hidden until a round starts.
    for (RandomAnimAttackPlayer* opponent : scene.FindAll<RandomAnimAttackPlayer>(true)) {
        // The upper end decides whether the pause is set at all; a negative lower end is held at
        // 0, so (-1, 2) gives delays of 0 and 2.
        if (opponentPause.y > 0) {
            opponent->minDelay = opponentPause.x > 0 ? opponentPause.x : 0;
            opponent->maxDelay = opponentPause.y;
        }
        if (opponentSpeed > 0)
            if (Engine::Animator* hand = opponent->EnemyHandAnim.Get()) hand->SetSpeed(opponentSpeed);
    }
    if (countdownDuration > 0)
        for (EnemyFightSystem* referee : scene.FindAll<EnemyFightSystem>(true)) referee->SetCoundownDuration(countdownDuration);
    if (roundTime > 0)
        for (MatchTimer* clock : scene.FindAll<MatchTimer>(true)) clock->roundTime = roundTime;
}

ENGINE_REGISTER_COMPONENT(LevelDuelSettings, Engine::Behaviour)
    .Field("opponentPause", &LevelDuelSettings::opponentPause)
    .Field("countdownDuration", &LevelDuelSettings::countdownDuration)
    .Field("roundTime", &LevelDuelSettings::roundTime)
    .Field("opponentSpeed", &LevelDuelSettings::opponentSpeed)
    .Operation("Apply", &LevelDuelSettings::Apply);
