/*
 * Copies one level's tuning onto the scene's duel. Awake calls Apply, which looks up the
 * opponents, referees, stick movers and round clocks in the scene and overwrites the values whose
 * setting is above zero. The joint drives are multiplied in StrengthenOpponent, so strengthened_
 * limits that to one pass; the other settings are plain assignments and give the same result when
 * applied again.
 */
#include "src/match/LevelDuelSettings.h"

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/data/Register.h"
#include "engine/physics/ConfigurableJoint.h"
#include "src/control/HandKnobMoverFromJoystickUI.h"
#include "src/match/EnemyFightSystem.h"
#include "src/match/MatchTimer.h"
#include "src/match/RandomAnimAttackPlayer.h"

void LevelDuelSettings::Awake() { Apply(); }

namespace {
void Scale(Engine::JointDrive& drive, float factor) {
    drive.positionSpring *= factor;
    drive.positionDamper *= factor;
}
}  // namespace

// The opponent's thumb is found through the referee's list of its collision boxes, one per bone.
void LevelDuelSettings::StrengthenOpponent(EnemyFightSystem& referee) {
    // Scaling builds on the current value: with a drive of 2, a second pass would leave the
    // springs four times as stiff.
    if (strengthened_) return;
    strengthened_ = true;
    for (const auto& box : referee.enemyColliders) {
        Engine::BoxCollider* collider = box.Get();
        if (!collider) continue;
        auto* joint = collider->GameObject().GetComponent<Engine::ConfigurableJoint>();
        if (!joint) continue;
        // These drives are local copies, so the scaled values count only once they are set back on
        // the joint.
        Engine::JointDrive x = joint->AngularXDrive();
        Engine::JointDrive yz = joint->AngularYZDrive();
        Scale(x, opponentDrive);
        Scale(yz, opponentDrive);
        joint->SetAngularXDrive(x);
        joint->SetAngularYZDrive(yz);
    }
}

void LevelDuelSettings::Apply() {
    Engine::Scene& scene = GetScene();
    // Inactive parts too: the round clock is hidden until a round starts.
    for (RandomAnimAttackPlayer* opponent : scene.FindAll<RandomAnimAttackPlayer>(true)) {
        // y alone decides whether the pause is replaced, and a negative x becomes 0: (-1, 2) gives
        // a delay between 0 and 2 seconds, (0, 0) changes nothing.
        if (opponentPause.y > 0) {
            opponent->minDelay = opponentPause.x > 0 ? opponentPause.x : 0;
            opponent->maxDelay = opponentPause.y;
        }
        if (opponentSpeed > 0)
            if (Engine::Animator* hand = opponent->EnemyHandAnim.Get()) hand->SetSpeed(opponentSpeed);
    }
    for (EnemyFightSystem* referee : scene.FindAll<EnemyFightSystem>(true)) {
        // Reaches the countdown that starts next, not one already running.
        if (countdownDuration > 0) referee->SetCoundownDuration(countdownDuration);
        if (opponentDrive > 0) StrengthenOpponent(*referee);
        // Only the mover of the stick the referee locks: the player's, not a second player's.
        if (stickGain > 0)
            for (HandKnobMoverFromJoystickUI* mover : scene.FindAll<HandKnobMoverFromJoystickUI>(true))
                if (mover->joystickOnUiTolvar.Get() == referee->joystickOnUiTolvar.Get())
                    mover->multiplier = stickGain;
    }
    if (roundTime > 0)
        for (MatchTimer* clock : scene.FindAll<MatchTimer>(true)) clock->roundTime = roundTime;
}

ENGINE_REGISTER_COMPONENT(LevelDuelSettings, Engine::Behaviour)
    .Field("opponentPause", &LevelDuelSettings::opponentPause)
    .Field("countdownDuration", &LevelDuelSettings::countdownDuration)
    .Range(0, 10)
    .Unit("s")
    .Field("roundTime", &LevelDuelSettings::roundTime)
    .Range(0, 300)
    .Unit("s")
    .Field("opponentSpeed", &LevelDuelSettings::opponentSpeed)
    .Range(0, 4)
    .Field("opponentDrive", &LevelDuelSettings::opponentDrive)
    .Range(0, 4)
    .Field("stickGain", &LevelDuelSettings::stickGain)
    .Operation("Apply", &LevelDuelSettings::Apply);
