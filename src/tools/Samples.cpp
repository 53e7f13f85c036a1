/*
 * Short example components that exercise the state machine, routines, tweens, particles and math
 * helpers. Those that act do so from Start or from the win callback, and the timed ones hand their
 * work to a routine. Shared services come from CommonGameplayFacade, and a null result skips the
 * step that needs it.
 */
#include "src/tools/Samples.h"

#include <memory>

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/Tweens.h"
#include "src/ai/Unit.h"
#include "src/animation/DAnimation.h"
#include "src/animation/JumpAnimation.h"
#include "src/core/CommonGameplayFacade.h"
#include "src/core/GameState.h"
#include "src/ui/FlyingUISpawner.h"
#include "src/utilities/DMath.h"
#include "src/utilities/GameplaySugar.h"
#include "src/utilities/MathSugar.h"

namespace Zub {

using Core::CommonGameplayFacade;

// The routine is bound to this component's destruction, so it does not outlive the object it uses.
void Samples::Start() { Engine::StartRoutine(*this, Run(), Engine::RoutineStop::OnDestroy); }

// The win is pushed before the wait; nothing follows the wait, so the routine simply ends after
// it.
Engine::Routine Samples::Run() {
    if (auto* machine = CommonGameplayFacade::_stateMachine()) machine->Push<Core::WinState>();
    Utilities::GameplaySugar::NotNull(GetComponent<Engine::Rigidbody>(), this);
    co_await Utilities::GameplaySugar::Seconds(1);
}

void All::Start() {
    // Read once before the jump starts, so the coins and the distance check below both use the
    // starting position.
    Engine::Vector3 here = GetTransform().Position();
    if (JumpAnimation* jump = _jump.Get()) {
        // Each axis draws its own offset from -3 to 3, so the target lies in a cube six units wide
        // around the start.
        const Engine::Vector2 range{-3, 3};
        jump->Play(here + Engine::Vector3{Utilities::DMath::RandomFloat(range),
                                          Utilities::DMath::RandomFloat(range),
                                          Utilities::DMath::RandomFloat(range)});
    }
    if (FlyingUISpawner* coins = CommonGameplayFacade::_flyingSpawner()) coins->Spawn(here, true);
    Utilities::GameplaySugar::PlayAll(GameObject().GetComponents<Animations::DAnimation>());
    if (Player* player = CommonGameplayFacade::_player()) {
        const float d = Engine::Vector3::Distance(here, player->GetTransform().Position());
        // Standing on the player also asks to drop the shared gameplay settings; a sample leaves
        // what the whole game reads alone.
        if (d < 0.01f) GetScene().Destroy(&GameObject());
    }
}

void All::OnGameWin() {
    if (Engine::ParticleSystem* dust = _dust.Get()) {
        // Stopping and clearing first removes particles left from earlier play, so the effect
        // starts afresh.
        dust->Stop();
        dust->Clear();
        dust->Play();
    }
    // Switched off before the push, so this object is already inactive when the custom state
    // reaches the machine.
    GameObject().SetActive(false);
    if (auto* machine = CommonGameplayFacade::_stateMachine())
        machine->Push(std::make_shared<Core::CustomStateA>());
}

void _3_Maths::Start() {
    // Here _speed is a range, by default 1 to 2; the distance below reads the same pair as the
    // point (1, 2, 0), about 2.24 from the origin.
    const float drawn = Utilities::DMath::RandomFloat(_speed);
    [[maybe_unused]] const int rounded = Utilities::DMath::Round(drawn);
    [[maybe_unused]] const float distance =
        Utilities::MathSugar::DistanceTo(GetTransform().Position(), {_speed.x, _speed.y, 0});
    // Compares with a tolerance, since exact equality of floats is unreliable; it holds when the
    // draw lands practically on the lower end.
    [[maybe_unused]] const bool same = Engine::Mathf::Approximately(drawn, _speed.x);
}

void Testing_PushWin::Start() { Engine::StartRoutine(*this, Run(), Engine::RoutineStop::OnDestroy); }

// Unlike Samples::Run, this waits first and looks the machine up afterwards, so it uses the one
// that exists at that moment.
Engine::Routine Testing_PushWin::Run() {
    co_await Utilities::GameplaySugar::Seconds(1);
    if (auto* machine = CommonGameplayFacade::_stateMachine())
        machine->Push(std::make_shared<Core::WinState>());
}

// SetRelative makes the vector an offset: an object at height 2 ends at 7. Without it the tween
// would head for the point (0, 5, 0) itself.
void Testing_SubToWinAndDie::OnGameWin() { Engine::Tweens::Move(GetTransform(), {0, 5, 0}, 1).SetRelative(); }

}  // namespace Zub

ENGINE_REGISTER_COMPONENT(Zub::Samples, Zub::Core::SmartScript);
ENGINE_REGISTER_COMPONENT(Zub::GeneratorSample, Engine::Behaviour)
    .Field("_number", &Zub::GeneratorSample::_number);
ENGINE_REGISTER_COMPONENT(Zub::All, Zub::Core::GameStateMachineUser)
    .Field("_jump", &Zub::All::_jump)
    .Field("_dust", &Zub::All::_dust);
ENGINE_REGISTER_COMPONENT(Zub::_2_ListenWinLoseStates, Zub::Core::GameStateMachineUser);
ENGINE_REGISTER_COMPONENT(Zub::_3_Maths, Zub::Core::GameStateMachineUser)
    .Field("_speed", &Zub::_3_Maths::_speed);
ENGINE_REGISTER_COMPONENT(Zub::Testing_PushWin, Zub::Core::GameStateMachineUser);
ENGINE_REGISTER_COMPONENT(Zub::Testing_SubToWinAndDie, Zub::Core::GameStateMachineUser);
