/*
 * Sets an agent up in Awake and drives it from Update. Awake looks up the debug label and the
 * hasher before the subclass builds its machine. Update then runs the machine, the label and the
 * agent's own Tick in that order, so Tick sees the state chosen in the same frame.
 */
#include "src/ai/AIBase.h"

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "engine/data/SceneLoader.h"
#include "src/ai/AILabels.h"
#include "src/ai/GeneralAISettings.h"
#include "src/utilities/AppOf.h"
#include "src/utilities/LazySugar.h"

namespace Zub {

void AIBase::Awake() {
    const AI::GeneralAISettings& settings = AI::GeneralAISettings::Current();
    if (settings.fsmDebugEnabled) {
        if (Engine::Prefab* prefab = settings.debugCanvasPrefab.Get()) {
            Engine::SceneObject* label = Engine::Instantiate(*prefab, &GetTransform());
            label->GetTransform().SetLocalPosition({});
            _stateLabel = AILabels::FindIn(*label);
        }
    }
    _hasher = Utilities::LazySugar::FindLazy<UnitHasher>(GetScene());
    // Must come before InitStateMachine: giving a first state to a machine with a decision delay
    // already reads the owner's clock.
    _fsm.SetOwner(*this);
    InitStateMachine();
}

// A class name is cut after its last separator, so Zub::SampleAI would become SampleAI. Without a
// state only the extra info remains.
std::string AIBase::DebugText() const {
    std::string text;
    if (const AIState* s = _fsm.CurrentState()) {
        text = s->Commentary();
        if (text.empty()) {
            text = Engine::TypeDisplayName(typeid(*s));
            // The last part of the qualified name.
            for (const char* sep : {"::", "."})
                if (auto at = text.rfind(sep); at != std::string::npos)
                    text = text.substr(at + std::string(sep).size());
        }
    }
    return text + GetAdditionalFsmDebugInfo();
}

void AIBase::Update() {
    const AI::GeneralAISettings& settings = AI::GeneralAISettings::Current();
    if (!Enabled() || !settings.isAIEnabled) return;
    _fsm.Tick();
    if (settings.fsmDebugEnabled) AILabels::Set(_stateLabel.Get(), DebugText());
    const double now = Zub::Utilities::AppOf(*this).Time();
    if (_tickDelay < 0) {
        Tick();
    } else if (now > _timeOfNextTick) {
        Tick();
        // Counted from now, so missed periods are not made up: with a delay of 1, a tick at 10.3
        // allows the next after 11.3.
        _timeOfNextTick = now + _tickDelay;
    }
}

void AIBase::OnGameFinish() { SetEnabled(false); }

}  // namespace Zub

ENGINE_REGISTER_TYPE(Zub::AIBase, Zub::Core::GameStateMachineUser)
    .Field("_tickDelay", &Zub::AIBase::_tickDelay);
