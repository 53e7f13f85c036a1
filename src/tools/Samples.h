#pragma once
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/routine/Routine.h"
#include "src/core/GameStateMachineUser.h"
#include "src/core/SmartScript.h"

namespace Engine {
class ParticleSystem;
}
namespace Zub {
class JumpAnimation;
}

// Small scripts that show how the framework is used; a sample scene plays them.
namespace Zub {

// Pushes a win, checks for a rigid body on its object and waits a second of game time.
class Samples : public Core::SmartScript {
public:
    void Start() override;

private:
    Engine::Routine Run();
};

class GeneratorSample : public Engine::Behaviour {
public:
    float _number = 0;
};

// A tour of the kit: a jump to a random point, a coin burst, every animation on its object; on
// the win, dust, switching off and a custom state.
class All : public Core::GameStateMachineUser {
public:
    Engine::Ref<JumpAnimation> _jump;
    Engine::Ref<Engine::ParticleSystem> _dust;

    void Start() override;
    void OnGameWin() override;
};

// The listener template: a win and a lose handler that do nothing.
class _2_ListenWinLoseStates : public Core::GameStateMachineUser {
public:
    void OnGameWin() override {}
    void OnGameLose() override {}
};

// Calls the math helpers with `_speed` and keeps nothing.
class _3_Maths : public Core::GameStateMachineUser {
public:
    Engine::Vector2 _speed{1, 2};
    void Start() override;
};

// Wins the level one second of game time after it starts.
class Testing_PushWin : public Core::GameStateMachineUser {
public:
    void Start() override;

private:
    Engine::Routine Run();
};

// On a win the object rises five units over a second.
class Testing_SubToWinAndDie : public Core::GameStateMachineUser {
public:
    void OnGameWin() override;
};

}  // namespace Zub
