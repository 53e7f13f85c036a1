/*
 * Three small triggers that turn an input or a start-up delay into a call of an authored event
 * list. The key and tap triggers poll the application's input in Update, while the start trigger
 * hands its wait to a routine. Key names are added to the type registry during static
 * initialisation.
 */
#include "src/animation/DoActionOn.h"

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "engine/input/Input.h"
#include "engine/routine/Routine.h"
#include "src/utilities/AppOf.h"
#include "src/utilities/DMath.h"

namespace Zub::Common {

void DoActionOnKeyDown::Update() {
    if (Zub::Utilities::AppOf(*this).GetInput().GetKeyDown(keyCode)) action.Invoke();
}

namespace {
// Keys are authored by their names ("Space", "R", "LeftArrow").
[[maybe_unused]] const bool kKeyNames = [] {
    auto& registry = Engine::TypeRegistry::Instance();
    // An enum that is already registered is kept as it is.
    if (registry.FindEnum(typeid(Engine::KeyCode))) return true;
    Engine::EnumInfo info;
    info.name = "KeyCode";
    // Pairs each number below KeyCodeCount with the engine's own name for it.
    for (int k = 0; k < Engine::KeyCodeCount; ++k)
        info.values.emplace_back(Engine::KeyName(static_cast<Engine::KeyCode>(k)), k);
    registry.AddEnum(typeid(Engine::KeyCode), std::move(info));
    return true;
}();

Engine::Routine RaiseAfter(Engine::Ref<DoActionOnStart> self, float seconds) {
    co_await Engine::Seconds(seconds);
    // The component may be destroyed during the wait, so the reference is tested before use.
    if (self) self->action.Invoke();
}
}  // namespace

void DoActionOnStart::Start() {
    // The delay is drawn once, before the routine begins.
    Engine::StartRoutine(
        *this, RaiseAfter(Engine::Ref<DoActionOnStart>(this), Utilities::DMath::RandomFloat(delay)));
}

void DoActionOnTap::Update() {
    // Fingers already down are skipped; two landing in one frame invoke the action twice.
    for (const Engine::Touch& t : Zub::Utilities::AppOf(*this).GetInput().Touches())
        if (t.phase == Engine::TouchPhase::Began) action.Invoke();
}

}  // namespace Zub::Common

ENGINE_REGISTER_COMPONENT(Zub::Common::DoActionOnKeyDown, Engine::Behaviour)
    .Field("keyCode", &Zub::Common::DoActionOnKeyDown::keyCode)
    .Field("action", &Zub::Common::DoActionOnKeyDown::action);
ENGINE_REGISTER_COMPONENT(Zub::Common::DoActionOnStart, Engine::Behaviour)
    .Field("action", &Zub::Common::DoActionOnStart::action)
    .Field("delay", &Zub::Common::DoActionOnStart::delay);
ENGINE_REGISTER_COMPONENT(Zub::Common::DoActionOnTap, Engine::Behaviour)
    .Field("action", &Zub::Common::DoActionOnTap::action);
