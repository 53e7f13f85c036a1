/*
 * Judges the duel frame by frame. Update runs DetectInteraction, which measures the two nails,
 * sets text, surfaces and faces from the result, advances the contact timer and lastly runs the
 * countdown. The stages share fields: ResetContact zeroes interactedTimer, and the countdown block
 * further down takes that as a broken pin in the same frame. Outcomes leave as events, which
 * MatchSystem turns into scores, and fightEnd then keeps the judging off until MatchSystem clears
 * it for the next round.
 */
#include "src/match/EnemyFightSystem.h"

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "engine/input/Input.h"
#include "src/core/CommonGameplayFacade.h"
#include "src/match/MatchLabel.h"
#include "src/utilities/AppOf.h"

namespace Zub::Core {

EnemyFightSystem* CommonGameplayFacade::_enemyFightSystem() { return Singleton<EnemyFightSystem>(); }

}  // namespace Zub::Core

namespace {
void Face(const Engine::Ref<EmotionChanger>& face, void (EmotionChanger::*expression)()) {
    if (EmotionChanger* f = face.Get()) (f->*expression)();
}
}  // namespace

void EnemyFightSystem::Awake() { instance = this; }

void EnemyFightSystem::Update() { DetectInteraction(); }

void EnemyFightSystem::DetectInteraction() {
    if (fightEnd) return;
    Engine::Application& app = Zub::Utilities::AppOf(*this);

    // fightStart is not lowered again here, so the event fires on the first press alone; later
    // rounds wake the opponent through EnablePlayerEnemyMovement.
    if (app.GetInput().GetMouseButtonDown(0) && !fightStart) {
        fightStart = true;
        if (RandomAnimAttackPlayer* enemy = randomAnimAttackPlayer.Get()) enemy->StartEnemyAnimDelayed();
        OnFightStarted.Invoke();
    }

    const Engine::SceneObject* hero = heroNail.Get();
    const Engine::SceneObject* foe = enemyNail.Get();
    if (!hero || !foe) return;
    const Engine::Vector3 heroPos = hero->GetTransform().Position();
    const Engine::Vector3 enemyPos = foe->GetTransform().Position();
    // Decided once per frame; every choice below, the round's outcome included, uses these.
    const bool playerOnTop = heroPos.y - enemyPos.y > minYDistance;
    const bool enemyOnTop = enemyPos.y - heroPos.y > minYDistance;
    const bool even = !playerOnTop && !enemyOnTop;
    // Height counts towards this distance too. With the defaults, nails 0.3 apart in height and
    // 0.3 across are 0.42 apart and touch; with 0.45 across they are 0.54 apart and do not.
    const bool inContact = Engine::Vector3::Distance(heroPos, enemyPos) < minDistance;
    const float dt = app.DeltaTime();

    if (playerOnTop) {
        MatchLabel::SetText(encouragementText.Get(), holdText);
        ApplySurfaces(false);
    } else if (enemyOnTop) {
        MatchLabel::SetText(encouragementText.Get(), escapeText);
        ApplySurfaces(true);
    } else {
        Face(enemyEmotionChanger, &EmotionChanger::Neutral);
        Face(playerEmotionChanger, &EmotionChanger::Neutral);
        ApplySurfaces(false);
    }

    RandomAnimAttackPlayer* enemy = randomAnimAttackPlayer.Get();
    if (inContact && !even) {
        // A contact that slides from one side on top to the other keeps its timer.
        if (!interacting) {
            if (playerOnTop) {
                Face(playerEmotionChanger, &EmotionChanger::Angry);
                Face(enemyEmotionChanger, &EmotionChanger::Sad);
                if (enemy) enemy->StrugglingOn();
            } else {
                Face(enemyEmotionChanger, &EmotionChanger::Angry);
                Face(playerEmotionChanger, &EmotionChanger::Sad);
                if (enemy) enemy->PinningOn();
            }
            interacting = true;
        }
        interactedTimer += dt;
    } else if (interacting) {
        // An even contact or a parted one ends it; only an even parting leaves the animation be.
        if (playerOnTop || (inContact && even)) {
            if (enemy) enemy->StrugglingOff();
        } else if (enemyOnTop) {
            if (enemy) enemy->PinningOff();
        }
        ResetContact();
    }

    // With the default 3 seconds a pin takes about 3.5 seconds of unbroken contact: half a second
    // to get here, then the countdown, which already loses its first dt in this frame.
    if (interactedTimer > kContactBeforeCountdown && !counting) {
        counting = true;
        // Set before the event, since FillBarWithValue reads countdownTimer in its handler to
        // learn the bar's full length.
        countdownTimer = countdownDuration;
        CountdownStarted.Invoke();
    } else if (interactedTimer <= kContactBeforeCountdown && counting) {
        // Reached in the frame the contact ends, because ResetContact has just put the timer back
        // to 0.
        counting = false;
        countdownTimer = 0;
        CountdownFinished.Invoke();
    }

    // Handlers of the events above may have changed `counting`.
    if (!counting) return;
    countdownTimer -= dt;
    if (countdownTimer > 0) return;
    if (playerOnTop) {
        Success();
        // The faces were set when the contact began; if the thumbs have changed places since, this
        // puts them right for the winner.
        Face(playerEmotionChanger, &EmotionChanger::Angry);
        Face(enemyEmotionChanger, &EmotionChanger::Sad);
    } else if (enemyOnTop) {
        Failure();
        Face(enemyEmotionChanger, &EmotionChanger::Angry);
        Face(playerEmotionChanger, &EmotionChanger::Sad);
    } else {
        return;
    }
    // Cleared here because DetectInteraction returns at once while fightEnd is set. Thumbs still
    // touching when the next round opens then count as a new contact, timed from 0.
    interactedTimer = 0;
    countdownTimer = 0;
    interacting = false;
    fightEnd = true;
    counting = false;
}

void EnemyFightSystem::ResetContact() {
    interacting = false;
    interactedTimer = 0;
}

// Applied every frame, not only on a change of who is on top; rewriting an unchanged size is free.
void EnemyFightSystem::ApplySurfaces(bool grippy) {
    Engine::PhysicMaterial* material = grippy ? highFrictionMaterial.Get() : lowFrictionMaterial.Get();
    const float width = grippy ? kGrippyBoxWidth : kSlipperyBoxWidth;
    for (const auto& c : playerColliders)
        if (Engine::Collider* collider = c.Get()) collider->SetMaterial(material);
    for (const auto& b : enemyColliders) {
        Engine::BoxCollider* box = b.Get();
        if (!box) continue;
        box->SetMaterial(material);
        // Only the width changes, so the box size is read, altered and written back whole.
        Engine::Vector3 size = box->Size();
        size.x = width;
        box->SetSize(size);
    }
}

void EnemyFightSystem::Success() {
    // MatchSystem must hear of the win first: it closes the round, and EscapeCallout, which
    // listens to CountdownFinished, then sees no round in play and does not announce an escape.
    RoundSuccess.Invoke();
    CountdownFinished.Invoke();
    DisablePlayerEnemyMovement();
}

void EnemyFightSystem::Failure() {
    // Result before CountdownFinished, for the same reason as in Success.
    RoundFailure.Invoke();
    CountdownFinished.Invoke();
    DisablePlayerEnemyMovement();
}

// Also called by MatchSystem after a drawn round. The stick's master flag stays up until
// EnablePlayerEnemyMovement lowers it.
void EnemyFightSystem::DisablePlayerEnemyMovement() {
    if (RandomAnimAttackPlayer* enemy = randomAnimAttackPlayer.Get()) enemy->EnemyEndFight();
    if (JoystickOnUiTolvar* stick = joystickOnUiTolvar.Get()) {
        stick->joystickMasterDisabled = true;
        stick->DisableJoystick();
    }
}

// Leaves fightEnd alone; MatchSystem lowers that itself when it starts a round.
void EnemyFightSystem::EnablePlayerEnemyMovement() {
    if (RandomAnimAttackPlayer* enemy = randomAnimAttackPlayer.Get()) enemy->StartEnemyAnimDelayed();
    if (JoystickOnUiTolvar* stick = joystickOnUiTolvar.Get()) stick->joystickMasterDisabled = false;
}

// Takes effect at the next countdown, as a running one counts down its own copy: with 1.2 seconds
// left, a new value of 5 does not lengthen it.
void EnemyFightSystem::SetCoundownDuration(float f) { countdownDuration = f; }

// The minimum of 0 on minYDistance matters: below it, level nails would count as on top for both
// sides at once.
ENGINE_REGISTER_COMPONENT(EnemyFightSystem, Engine::Behaviour)
    .Field("heroNail", &EnemyFightSystem::heroNail)
    .Field("enemyNail", &EnemyFightSystem::enemyNail)
    .Field("minDistance", &EnemyFightSystem::minDistance)
    .Min(0)
    .Unit("m")
    .Field("minYDistance", &EnemyFightSystem::minYDistance)
    .Min(0)
    .Unit("m")
    .Field("interacting", &EnemyFightSystem::interacting)
    .Field("randomAnimAttackPlayer", &EnemyFightSystem::randomAnimAttackPlayer)
    .Field("interactedTimer", &EnemyFightSystem::interactedTimer)
    .Field("countdownTimer", &EnemyFightSystem::countdownTimer)
    .Field("counting", &EnemyFightSystem::counting)
    .Field("countdownDuration", &EnemyFightSystem::countdownDuration)
    .Min(0)
    .Unit("s")
    .Field("encouragementText", &EnemyFightSystem::encouragementText)
    .Field("playerEmotionChanger", &EnemyFightSystem::playerEmotionChanger)
    .Field("enemyEmotionChanger", &EnemyFightSystem::enemyEmotionChanger)
    .Field("highFrictionMaterial", &EnemyFightSystem::highFrictionMaterial)
    .Field("lowFrictionMaterial", &EnemyFightSystem::lowFrictionMaterial)
    .Field("playerColliders", &EnemyFightSystem::playerColliders)
    .Field("enemyColliders", &EnemyFightSystem::enemyColliders)
    .Field("joystickOnUiTolvar", &EnemyFightSystem::joystickOnUiTolvar)
    .Field("fightStart", &EnemyFightSystem::fightStart)
    .Field("fightEnd", &EnemyFightSystem::fightEnd)
    .Operation("DetectInteraction", &EnemyFightSystem::DetectInteraction)
    .Operation("Success", &EnemyFightSystem::Success)
    .Operation("Failure", &EnemyFightSystem::Failure)
    .Operation("DisablePlayerEnemyMovement", &EnemyFightSystem::DisablePlayerEnemyMovement)
    .Operation("EnablePlayerEnemyMovement", &EnemyFightSystem::EnablePlayerEnemyMovement)
    .Operation("SetCoundownDuration", &EnemyFightSystem::SetCoundownDuration);
