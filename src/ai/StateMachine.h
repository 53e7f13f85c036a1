#pragma once
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "src/ai/AIState.h"

namespace Engine {
class Component;
class Scene;
}  // namespace Engine

// An agent's finite-state machine, apart from the game's state machine. Transitions are listed
// per state class; each tick takes the first any-state transition whose condition holds, else
// the first transition of the current state's class that holds and leaves from the current
// state object itself.
class StateMachine {
public:
    class Transition {
    public:
        Transition(std::shared_ptr<AIState> from, std::shared_ptr<AIState> to,
                   std::function<bool()> condition)
            : from_(std::move(from)), to_(std::move(to)), condition_(std::move(condition)) {}
        const std::function<bool()>& Condition() const { return condition_; }
        const std::shared_ptr<AIState>& To() const { return to_; }
        // None for an any-state transition.
        const std::shared_ptr<AIState>& From() const { return from_; }

    private:
        std::shared_ptr<AIState> from_;
        std::shared_ptr<AIState> to_;
        std::function<bool()> condition_;
    };

    // A state change is refused until decisionDelay seconds of game time have passed since the
    // last one; 0 or less means no limit.
    explicit StateMachine(float decisionDelay = 0) : _decisionDelay(decisionDelay) {}

    void AddTransition(std::shared_ptr<AIState> from, std::shared_ptr<AIState> to,
                       std::function<bool()> predicate);
    void AddAnyTransition(std::shared_ptr<AIState> to, std::function<bool()> predicate);
    // Fails on none: a machine always has a state once it was given one.
    void SetState(std::shared_ptr<AIState> newState);
    void Tick();
    AIState* CurrentState() const { return _currentState.get(); }
    float DecisionDelay() const { return _decisionDelay; }
    // Paces the changes on the clock of the application that runs the owner's scene. A machine
    // never given an owner, made on its own, reads the clock of the running application.
    void SetOwner(const Engine::Component& owner);

private:
    // Kept when another machine is assigned over this one, since an agent names the owner before
    // its subclass builds the machine anew.
    struct Owner {
        const Engine::Scene* scene = nullptr;
        Owner() = default;
        Owner(const Owner&) = default;
        Owner& operator=(const Owner& other) {
            if (other.scene) scene = other.scene;
            return *this;
        }
    };
    const Transition* GetTransition() const;
    double Now() const;

    std::unordered_map<std::type_index, std::vector<Transition>> _transitions;
    std::vector<Transition> _anyTransitions;
    const std::vector<Transition>* _currentTransitions = &EmptyTransitions;
    std::shared_ptr<AIState> _currentState;
    float _decisionDelay = 0;
    double _timeOfNextPossibleDecision = 0;
    Owner _owner;
    static inline const std::vector<Transition> EmptyTransitions{};
};
