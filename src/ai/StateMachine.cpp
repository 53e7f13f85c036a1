/*
 * Stores transitions by the concrete class of their source state and moves between states on Tick.
 * GetTransition picks a candidate, SetState may refuse it because of the decision delay, and the
 * state that is current afterwards is ticked. A new state is thus entered and ticked in the same
 * call. The machine shares ownership of its states, but keeps only a pointer to the owner's scene.
 */
#include "src/ai/StateMachine.h"

#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/core/Component.h"

namespace {
// A machine made on its own, outside any agent, has nothing but the running application.
double RunningTime() { return Engine::Application::Current().Time(); }
}  // namespace

void StateMachine::AddTransition(std::shared_ptr<AIState> from, std::shared_ptr<AIState> to,
                                 std::function<bool()> predicate) {
    if (!from || !to) throw std::invalid_argument("A transition needs both of its states!");
    const AIState& source = *from;
    // Creates the list on first use. A current state of this class may have pointed at the shared
    // empty list until now, which is why the pointer is set again below.
    auto& list = _transitions[typeid(source)];
    list.emplace_back(std::move(from), std::move(to), std::move(predicate));
    // The map may have grown; the current list is found again.
    if (_currentState) _currentTransitions = &_transitions[typeid(*_currentState)];
}

void StateMachine::AddAnyTransition(std::shared_ptr<AIState> to, std::function<bool()> predicate) {
    if (!to) throw std::invalid_argument("A transition needs both of its states!");
    _anyTransitions.emplace_back(nullptr, std::move(to), std::move(predicate));
}

void StateMachine::SetOwner(const Engine::Component& owner) { _owner.scene = &owner.GetScene(); }

double StateMachine::Now() const {
    return _owner.scene ? Engine::Application::Of(*_owner.scene).Time() : RunningTime();
}

void StateMachine::SetState(std::shared_ptr<AIState> newState) {
    if (!newState) throw std::invalid_argument("A state is required!");
    // Choosing the current state again neither re-enters it nor restarts the delay.
    if (newState == _currentState) return;
    if (_decisionDelay > 0) {
        const double now = Now();
        if (now < _timeOfNextPossibleDecision) return;
        // With a delay of 2, a change at time 5 blocks others until 7; a request at exactly 7
        // passes.
        _timeOfNextPossibleDecision = now + _decisionDelay;
    }
    if (_currentState) _currentState->OnExit();
    _currentState = std::move(newState);
    // The list is switched before OnEnter, so transitions added while entering reach the new
    // state's list.
    auto it = _transitions.find(typeid(*_currentState));
    _currentTransitions = it != _transitions.end() ? &it->second : &EmptyTransitions;
    _currentState->OnEnter();
}

const StateMachine::Transition* StateMachine::GetTransition() const {
    for (const Transition& t : _anyTransitions)
        if (t.Condition() && t.Condition()()) return &t;
    // Conditions run before the source is compared, so those of other states of the same class are
    // called too and should have no side effects.
    for (const Transition& t : *_currentTransitions)
        if (t.Condition() && t.Condition()() && t.From() == _currentState) return &t;
    return nullptr;
}

void StateMachine::Tick() {
    if (const Transition* t = GetTransition()) {
        // Held by value: entering the state may add transitions and move the lists.
        std::shared_ptr<AIState> to = t->To();
        SetState(std::move(to));
    }
    if (_currentState) _currentState->Tick();
}
