#pragma once
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/ui/Text.h"
#include "engine/vcam/CameraBrain.h"
#include "engine/vcam/VirtualCamera.h"
#include "src/control/JoystickOnUiTolvar.h"
#include "src/core/GameStateMachine.h"
#include "src/core/GameStateMachineUser.h"
#include "src/level_scripting/SceneSetup.h"

// Plays the camera sample by itself: starts the game `_runAt` seconds in, swivels the turret
// from aim to aim and lets go of the stick at each one so that the turret fires, counts the
// countdown down on the old countdown text and wins when it reaches zero. The trophy rises on
// the win through the tween settings records.
class CamerasDirector : public Zub::Core::GameStateMachineUser {
public:
    Engine::Ref<Zub::Core::GameStateMachine> _machine;
    float _runAt = 1.5f;
    float _countdown = 5;
    // Seconds between shots while the game runs; the first comes this long after the start.
    float _shotEvery = 0.6f;
    Engine::Ref<JoystickOnUiTolvar> _joystick;
    Engine::Ref<UiManageMain> _ui;
    Engine::Ref<Engine::Transform> _turretHead;
    // Played in turn after each shot, so the next one goes elsewhere.
    std::vector<Utilities::Rotation> _aims;
    Engine::Ref<Engine::Transform> _trophy;
    Utilities::Move _trophyRise;
    Utilities::Scale _trophyGrow;
    Utilities::Rotation _trophyTurn;
    // Seconds the countdown stays on screen after the result.
    float _countdownLinger = 1.2f;
    Engine::Ref<Engine::CameraBrain> _brain;
    // The game's moment, and which view is on screen with what raised it.
    Engine::Ref<Engine::Text> _status;
    Engine::Ref<Engine::Text> _view;
    // What each camera stands for, shown while it is on screen.
    std::vector<Engine::Ref<Engine::VirtualCamera>> _cameras;
    std::vector<std::string> _captions;

    int ShotsFired() const { return shots_; }

    void Start() override;
    void Update() override;
    void OnGameRun() override;
    void OnGameWin() override;
    void OnGameLose() override;
    void OnGameDraw() override;
    void OnGameFinish() override;

private:
    Engine::Routine StartLater();
    Engine::Routine HideCountdownLater();
    void Fire();
    void ShowStatus();

    bool running_ = false;
    float remaining_ = 0;
    float untilShot_ = 0;
    size_t nextAim_ = 0;
    int shots_ = 0;
    std::string phase_ = "STARTING";
};
