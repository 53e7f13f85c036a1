#pragma once
#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "src/core/GameStateMachineUser.h"

// Raises the virtual camera of its object to `_priority` `_after` seconds after the first frame.
class SetCameraPriorityAfter : public Engine::Behaviour {
public:
    int _priority = 0;
    float _after = 0;

    void Start() override;

private:
    Engine::Routine Raise();
};

// Raises the virtual camera of its object when play starts.
class SetCameraPriorityOnGameRun : public Zub::Core::GameStateMachineUser {
public:
    int _priority = 0;
    void OnGameRun() override;
};

// Raises the virtual camera of its object when the level is won.
class SetCameraPriorityOnGameWin : public Zub::Core::GameStateMachineUser {
public:
    int _priority = 0;
    void OnGameWin() override;
};

// Shows a win or a lose object with the result.
class LevelEffects : public Zub::Core::GameStateMachineUser {
public:
    Engine::Ref<Engine::SceneObject> _winEffect;
    Engine::Ref<Engine::SceneObject> _loseEffect;

    void OnGameWin() override;
    void OnGameLose() override;
};

// Moves its object to the scene root before the first frame.
class SetNullParentOnStart : public Engine::Behaviour {
public:
    void Start() override;
};
