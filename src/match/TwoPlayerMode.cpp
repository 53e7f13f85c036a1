/*
 * Settles the number of players once, in Awake, and for two players rebuilds the scene around that
 * choice. Awake swaps controllers, touch areas, texts and colliders; Start evens out joints,
 * surfaces and steering; LateUpdate then keeps the right stick's lock in step with the left one's.
 * None of these changes is ever undone in place, so switching modes stores the other choice and
 * reloads the scene.
 */
#include "src/match/TwoPlayerMode.h"

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "engine/persist/StoredSettings.h"
#include "src/control/HandKnobMoverFromJoystickUI.h"
#include "src/control/JoystickOnUiTolvar.h"
#include "src/core/CommonGameplayFacade.h"
#include "src/core/SceneLoader.h"
#include "src/match/DuelCoach.h"
#include "src/match/EnemyFightSystem.h"
#include "src/match/RandomAnimAttackPlayer.h"
#include "src/progression/GameFinishWindowsSwitcher.h"
#include "src/ui/Tutorial.h"

namespace {
// Goes by the object name "Title", so other texts in the window keep their words, and renaming
// that object in a window would leave its old title standing.
void Retitle(Engine::SceneObject* window, const char* title) {
    if (!window) return;
    for (Engine::Text* text : window->GetComponentsInChildren<Engine::Text>(true))
        if (text->GameObject().Name() == "Title") text->text = title;
}
}  // namespace

// Anything but 2 reads as 1, so a stored 0 or 7 still gives a valid mode.
int TwoPlayerMode::StoredPlayers() {
    return Engine::Application::Current().Settings().GetInt(kPlayersKey, 1) == 2 ? 2 : 1;
}

void TwoPlayerMode::StorePlayers(int players) {
    Engine::Application::Current().Settings().SetInt(kPlayersKey, players == 2 ? 2 : 1);
}

void TwoPlayerMode::Awake() {
    // A level's own 1 or 2 wins over the stored choice; any other value, such as the default 0,
    // falls back to it. With `players` at 1 and 2 stored, the level runs for one player.
    twoPlayers_ = (players == 1 || players == 2 ? players : StoredPlayers()) == 2;
    if (Engine::Text* label = modeButtonLabel.Get()) label->text = twoPlayers_ ? "1 PLAYER" : "2 PLAYERS";
    for (auto& o : twoPlayerOnly)
        if (Engine::SceneObject* obj = o.Get()) obj->SetActive(twoPlayers_);
    if (twoPlayers_) ApplyTwoPlayers();
}

void TwoPlayerMode::ApplyTwoPlayers() {
    if (RandomAnimAttackPlayer* ai = opponent.Get()) {
        // Disabling the component does not keep others from calling its methods, so the animator
        // reference is emptied too: later triggers then find no animator and cannot disturb the
        // hand a person steers.
        ai->EnemyHandAnim = {};
        ai->SetEnabled(false);
        // The task is a component of its own and would not stop with the opponent's.
        if (EventDelayedTask* task = ai->eventDelayedTaskAnim.Get()) task->SetEnabled(false);
    }
    // Both hands get the same controller or, when none is set, both keep their own.
    if (steeredHand)
        for (const auto* hand : {&opponentHand, &playerHand})
            if (Engine::Animator* a = hand->Get()) a->SetController(steeredHand.Get());
    // The areas are fractions of the width and meet at 0.5, so a touch at 0.3 belongs to the left
    // stick and one at 0.8 to the right.
    if (JoystickOnUiTolvar* left = leftStick.Get()) left->touchAreaX = {0, 0.5f};
    if (JoystickOnUiTolvar* right = rightStick.Get()) {
        right->touchAreaX = {0.5f, 1};
        right->arrowKeys = true;
    }
    // The results are still told from the player's side, and the player is on the left: a win is
    // the left side's, a loss the right side's.
    if (Zub::GameFinishWindowsSwitcher* windows = finishWindows.Get()) {
        Retitle(windows->_winWindow.Get(), kLeftWins);
        Retitle(windows->_loseWindow.Get(), kRightWins);
    }
    for (auto& o : singlePlayerOnly)
        if (Engine::SceneObject* obj = o.Get()) obj->SetActive(false);
    if (Engine::Transform* left = playerFace.Get())
        if (Engine::Transform* right = opponentFace.Get()) {
            // The left position is kept first because the next line overwrites it. Only positions
            // are swapped, and only when both faces are set.
            const Engine::Vector3 at = left->Position();
            left->SetPosition(right->Position());
            right->SetPosition(at);
        }
    for (auto& c : singlePlayerColliders)
        if (Engine::Collider* collider = c.Get()) collider->SetEnabled(false);
    for (auto& c : twoPlayerColliders)
        if (Engine::Collider* collider = c.Get()) collider->SetEnabled(true);
    // Each property is judged by itself: an entry with empty text, size 40 and a transparent
    // colour changes only the size.
    for (const Retext& r : twoPlayerTexts)
        if (Engine::Text* label = r.label.Get()) {
            if (!r.text.empty()) label->text = r.text;
            if (r.fontSize > 0) label->fontSize = r.fontSize;
            if (r.color.a > 0) label->color = r.color;
        }
    if (EnemyFightSystem* judge = referee.Get()) {
        judge->holdText = kLeftPins;
        judge->escapeText = kRightPins;
        // An unset replacement leaves the referee's own nail or materials in place.
        if (evenNail) judge->enemyNail = evenNail;
        // One material fills both the high and the low friction slot, so whichever the referee
        // picks, the grip is the same.
        if (evenSurface) {
            judge->highFrictionMaterial = evenSurface;
            judge->lowFrictionMaterial = evenSurface;
        }
    }
}

// In Start: the level template has set the opponent's strength by then, and the drives' own
// manipulators record the springs only after this.
void TwoPlayerMode::Start() {
    if (!twoPlayers_) return;
    EvenTheThumbs();
    // A level's own start screen and coach teach one player against the opponent's attacks; each
    // half shows its own hint instead.
    for (Zub::UI::Tutorial* tutorial : GetScene().FindAll<Zub::UI::Tutorial>())
        tutorial->GameObject().SetActive(false);
    for (DuelCoach* coach : GetScene().FindAll<DuelCoach>()) coach->SetEnabled(false);
}

void TwoPlayerMode::EvenTheThumbs() {
    // Joints pair up by index, as far as the shorter list goes: four on the left and three on the
    // right give three pairs. Both lists must therefore follow the same order along the thumb. A
    // pair with an empty end is skipped without shifting the others.
    for (size_t i = 0; i < leftJoints.size() && i < rightJoints.size(); ++i) {
        Engine::ConfigurableJoint* left = leftJoints[i].Get();
        Engine::ConfigurableJoint* right = rightJoints[i].Get();
        if (!left || !right) continue;
        right->SetAngularXDrive(left->AngularXDrive());
        right->SetAngularYZDrive(left->AngularYZDrive());
    }
    for (auto& c : twoPlayerColliders)
        if (Engine::Collider* collider = c.Get(); collider && evenSurface)
            collider->SetMaterial(evenSurface.Get());
    // A level may make the left stick steer further for a part-way push; the right one does too.
    HandKnobMoverFromJoystickUI* leftMover = nullptr;
    // Several movers may follow the right stick, and all of them take the left one's multiplier;
    // if several follow the left stick, the last one found counts.
    std::vector<HandKnobMoverFromJoystickUI*> rightMovers;
    for (HandKnobMoverFromJoystickUI* mover : GetScene().FindAll<HandKnobMoverFromJoystickUI>(true)) {
        // The test for a set stick matters: without it, a mover that has no stick would match an
        // unset reference, null being equal to null.
        if (leftStick && mover->joystickOnUiTolvar.Get() == leftStick.Get()) leftMover = mover;
        if (rightStick && mover->joystickOnUiTolvar.Get() == rightStick.Get()) rightMovers.push_back(mover);
    }
    if (leftMover)
        for (HandKnobMoverFromJoystickUI* mover : rightMovers) mover->multiplier = leftMover->multiplier;
    // The level's pace for the opponent's moves means nothing to a hand that a person steers.
    if (Engine::Animator* hand = opponentHand.Get()) hand->SetSpeed(1);
}

// The referee locks the left stick between rounds; the right one waits with it, so that both
// thumbs start a round from rest.
void TwoPlayerMode::LateUpdate() {
    if (!twoPlayers_) return;
    JoystickOnUiTolvar* left = leftStick.Get();
    JoystickOnUiTolvar* right = rightStick.Get();
    // Acts only when the two locks differ, so the right stick is switched once per change and not
    // in every frame.
    if (!left || !right || left->joystickMasterDisabled == right->joystickMasterDisabled) return;
    if (left->joystickMasterDisabled)
        right->MasterDisableJoystick();
    else
        right->MasterEnableJoystick();
}

void TwoPlayerMode::TogglePlayers() {
    // Has to be stored before the reload, since the new scene's Awake reads it. Without a loader
    // the choice is still kept and counts the next time a level wakes.
    StorePlayers(twoPlayers_ ? 1 : 2);
    if (auto* loader = Zub::Core::CommonGameplayFacade::_sceneLoader()) loader->ReloadCurrentScene();
}

ENGINE_REGISTER_RECORD(TwoPlayerMode::Retext)
    .Field("label", &TwoPlayerMode::Retext::label)
    .Field("text", &TwoPlayerMode::Retext::text)
    .Field("fontSize", &TwoPlayerMode::Retext::fontSize)
    .Field("color", &TwoPlayerMode::Retext::color);

// The mode in force, `twoPlayers_`, is not among the fields, because Awake derives it afresh from
// `players` and the stored choice.
ENGINE_REGISTER_COMPONENT(TwoPlayerMode, Engine::Behaviour)
    .Field("players", &TwoPlayerMode::players)
    .Field("opponent", &TwoPlayerMode::opponent)
    .Field("opponentHand", &TwoPlayerMode::opponentHand)
    .Field("playerHand", &TwoPlayerMode::playerHand)
    .Field("steeredHand", &TwoPlayerMode::steeredHand)
    .Field("leftStick", &TwoPlayerMode::leftStick)
    .Field("rightStick", &TwoPlayerMode::rightStick)
    .Field("twoPlayerOnly", &TwoPlayerMode::twoPlayerOnly)
    .Field("finishWindows", &TwoPlayerMode::finishWindows)
    .Field("singlePlayerOnly", &TwoPlayerMode::singlePlayerOnly)
    .Field("modeButtonLabel", &TwoPlayerMode::modeButtonLabel)
    .Field("twoPlayerTexts", &TwoPlayerMode::twoPlayerTexts)
    .Field("referee", &TwoPlayerMode::referee)
    .Field("evenNail", &TwoPlayerMode::evenNail)
    .Field("evenSurface", &TwoPlayerMode::evenSurface)
    .Field("leftJoints", &TwoPlayerMode::leftJoints)
    .Field("rightJoints", &TwoPlayerMode::rightJoints)
    .Field("singlePlayerColliders", &TwoPlayerMode::singlePlayerColliders)
    .Field("twoPlayerColliders", &TwoPlayerMode::twoPlayerColliders)
    .Field("playerFace", &TwoPlayerMode::playerFace)
    .Field("opponentFace", &TwoPlayerMode::opponentFace)
    .Operation("TogglePlayers", &TwoPlayerMode::TogglePlayers);
