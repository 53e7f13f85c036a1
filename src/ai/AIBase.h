#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Transform.h"
#include "src/ai/StateMachine.h"
#include "src/ai/UnitHasher.h"
#include "src/core/GameStateMachineUser.h"

namespace Engine {
class Behaviour;
}

namespace Zub {

// Base of an agent: builds its machine when created, ticks it every frame while agents are
// switched on, shows the current state on a label in debug mode, and stops when the game ends.
class AIBase : public Core::GameStateMachineUser {
public:
    // Period of the agent's own Tick in seconds of game time; below 0 every frame.
    float _tickDelay = 1;

    void Awake() override;
    void Update() override;
    void OnGameFinish() override;

    const StateMachine& Machine() const { return _fsm; }
    // The debug label's text: the state's commentary (or its class name) and the extra info.
    std::string DebugText() const;

protected:
    virtual void InitStateMachine() = 0;
    virtual std::string GetAdditionalFsmDebugInfo() const { return {}; }
    virtual void Tick() {}

    void At(std::shared_ptr<AIState> a, std::shared_ptr<AIState> b, std::function<bool()> condition) {
        _fsm.AddTransition(std::move(a), std::move(b), std::move(condition));
    }
    // The first unit, in the given order, that is not this agent, lies closer than d and
    // satisfies the predicate (not the nearest one).
    template <class Units>
    Engine::Transform* GetNearest(const Units& units, float d,
                                  const std::function<bool(const Unit&)>& predicate) const {
        const Engine::Vector3 at = GetTransform().Position();
        for (const auto* u : units) {
            if (!u || !u->IsAlive() || &u->GameObject() == &GameObject()) continue;
            if ((u->GetTransform().Position() - at).SqrMagnitude() >= d * d) continue;
            if (predicate && !predicate(*u)) continue;
            return &u->GetTransform();
        }
        return nullptr;
    }

    StateMachine _fsm;
    Engine::Ref<UnitHasher> _hasher;
    Engine::Ref<Engine::Behaviour> _stateLabel;
    double _timeOfNextTick = 0;
};

}  // namespace Zub
