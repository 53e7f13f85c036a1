/*
 * Drives the camera sample without a player. Start launches a delayed routine that pushes the
 * running state; OnGameRun then arms two timers that Update counts down, one for the next shot and
 * one for the win. The result hooks set the phase text, and OnGameFinish stops the timers.
 * ShowStatus refreshes both labels at the start and on every update, whether or not the game runs.
 */
#include "src/tools/CamerasSample.h"

#include <algorithm>
#include <memory>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"
#include "src/core/GameState.h"
#include "src/utilities/AppOf.h"

void CamerasDirector::Start() {
    Engine::StartRoutine(*this, StartLater(), Engine::RoutineStop::OnDestroy);
    ShowStatus();
}

Engine::Routine CamerasDirector::StartLater() {
    co_await Engine::Seconds(_runAt);
    // A person may have started or ended the game from the console meanwhile.
    if (Zub::Core::GameStateMachine* m = _machine.Get(); m && m->IsEmpty())
        m->Push(std::make_shared<Zub::Core::RunningState>());
}

// Resets both timers, so another run starts with a full countdown. The text is set at once instead
// of waiting for the next Update.
void CamerasDirector::OnGameRun() {
    running_ = true;
    phase_ = "RUNNING";
    remaining_ = _countdown;
    untilShot_ = _shotEvery;
    if (UiManageMain* ui = _ui.Get()) {
        ui->EnableCountdownText();
        ui->SetCoundownTextTo(remaining_);
    }
}

void CamerasDirector::Update() {
    if (running_) {
        const float dt = Zub::Utilities::AppOf(*this).DeltaTime();
        // Held at zero so that a long frame cannot put a negative time on screen.
        remaining_ = std::max(0.0f, remaining_ - dt);
        if (UiManageMain* ui = _ui.Get()) ui->SetCoundownTextTo(remaining_);
        untilShot_ -= dt;
        // No shot is fired in the frame that ends the countdown.
        if (untilShot_ <= 0 && remaining_ > 0) {
            // Adding the interval keeps the overshoot, so the rhythm does not drift: at -0.02 with
            // an interval of 0.6 the next shot is due in 0.58. One update fires at most one shot.
            untilShot_ += _shotEvery;
            Fire();
        }
        // running_ is not cleared here; OnGameFinish does that and so ends these pushes.
        if (remaining_ <= 0)
            if (Zub::Core::GameStateMachine* m = _machine.Get())
                m->Push(std::make_shared<Zub::Core::WinState>());
    }
    ShowStatus();
}

// Shooting and aiming are independent: without a joystick the head still turns, but no shot is
// counted.
void CamerasDirector::Fire() {
    // A press and a release, as a finger would: the turret fires on every release.
    if (JoystickOnUiTolvar* stick = _joystick.Get()) {
        Engine::Application& app = Zub::Utilities::AppOf(*this);
        // The press lands at half the width and a quarter of the height: (400, 150) on an 800 by
        // 600 screen.
        stick->FunctionOnMouseDown({app.ScreenWidth() * 0.5f, app.ScreenHeight() * 0.25f});
        stick->FunctionOnMouseUp();
        ++shots_;
    }
    Engine::Transform* head = _turretHead.Get();
    if (head && !_aims.empty()) {
        // The remainder wraps the counter round the list, so three aims play as 0, 1, 2, 0. The
        // empty test above also prevents a remainder by zero.
        _aims[nextAim_ % _aims.size()].Play(*head);
        ++nextAim_;
    }
}

void CamerasDirector::OnGameWin() {
    phase_ = "WON";
    if (Engine::Transform* trophy = _trophy.Get()) {
        _trophyRise.Play(*trophy);
        _trophyGrow.Play(*trophy);
        _trophyTurn.Play(*trophy);
    }
}

void CamerasDirector::OnGameLose() { phase_ = "LOST"; }

void CamerasDirector::OnGameDraw() { phase_ = "DRAW"; }

// Stops Update's timers at once, while the countdown text stays for _countdownLinger seconds.
void CamerasDirector::OnGameFinish() {
    running_ = false;
    Engine::StartRoutine(*this, HideCountdownLater(), Engine::RoutineStop::OnDestroy);
}

Engine::Routine CamerasDirector::HideCountdownLater() {
    co_await Engine::Seconds(_countdownLinger);
    if (UiManageMain* ui = _ui.Get()) ui->DisableCountdownText();
}

// With no active camera the view label keeps its last text. Cameras and captions pair up by
// position, and a camera without a caption is shown by its object's name.
void CamerasDirector::ShowStatus() {
    if (Engine::Text* status = _status.Get()) status->SetText(phase_);
    Engine::Text* label = _view.Get();
    Engine::CameraBrain* brain = _brain.Get();
    Engine::VirtualCamera* active = brain ? brain->ActiveCamera() : nullptr;
    if (!label || !active) return;
    std::string view = active->GameObject().Name();
    for (size_t i = 0; i < _cameras.size() && i < _captions.size(); ++i)
        if (_cameras[i].Get() == active) view = _captions[i];
    label->SetText(brain->IsBlending() ? "blending to " + view : view);
}

ENGINE_REGISTER_COMPONENT(CamerasDirector, Zub::Core::GameStateMachineUser)
    .Field("_machine", &CamerasDirector::_machine)
    .Field("_runAt", &CamerasDirector::_runAt)
    .Min(0)
    .Field("_countdown", &CamerasDirector::_countdown)
    .Min(0)
    .Field("_shotEvery", &CamerasDirector::_shotEvery)
    .Min(0.05)
    .Field("_joystick", &CamerasDirector::_joystick)
    .Field("_ui", &CamerasDirector::_ui)
    .Field("_turretHead", &CamerasDirector::_turretHead)
    .Field("_aims", &CamerasDirector::_aims)
    .Field("_trophy", &CamerasDirector::_trophy)
    .Field("_trophyRise", &CamerasDirector::_trophyRise)
    .Field("_trophyGrow", &CamerasDirector::_trophyGrow)
    .Field("_trophyTurn", &CamerasDirector::_trophyTurn)
    .Field("_countdownLinger", &CamerasDirector::_countdownLinger)
    .Min(0)
    .Field("_brain", &CamerasDirector::_brain)
    .Field("_status", &CamerasDirector::_status)
    .Field("_view", &CamerasDirector::_view)
    .Field("_cameras", &CamerasDirector::_cameras)
    .Field("_captions", &CamerasDirector::_captions);
