#include "src/core/GameStateMachine.h"

#include <stdexcept>

#include "engine/data/Register.h"
#include "engine/persist/StoreDatabase.h"
#include "src/core/CoreSettings.h"

namespace Zub::Core {

void GameStateMachine::Push(std::shared_ptr<GameState> newState) {
    if (!newState) throw std::invalid_argument("A state to push is missing!");
    if (!IsStatePossible(*newState)) return;
    const Kind kind = typeid(*newState);
    _happenedStates[kind] = newState;
    _states.push_back(newState);
    _last = newState;
    newState->Action();
    NotifySubscribers(kind);
}

bool GameStateMachine::IsStatePossible(const GameState& newState) const {
    if (!_last) return true;
    if (!newState.CanRepeat() && typeid(newState) == typeid(*_last)) return false;
    if (_last->Is<SceneLoading>()) return false;
    if (_last->Is<LoseState>() && newState.Is<WinState>()) return false;
    if (_last->Is<WinState>() && newState.Is<LoseState>()) return false;
    return true;
}

void GameStateMachine::Subscribe(Kind kind, const std::function<void()>& action, Engine::SceneObject* owner,
                                 const Engine::Object* target) {
    Subscriber s;
    s.action = action;
    s.owner = owner;
    s.target = target;
    if (!action) s.flags |= Subscriber::kNoAction;
    if (target) s.flags |= Subscriber::kHasTarget;
    _subscribersMap[kind].push_back(std::move(s), _walks > 0);
    if (_walks > 0) _unsettled = true;
}

void GameStateMachine::NotifySubscribers(Kind kind) {
    auto it = _subscribersMap.find(kind);
    if (it == _subscribersMap.end() || it->second.empty()) return;
    // Map nodes never move, so the list stays put while handlers subscribe to other kinds.
    SubscriberList<Subscriber>& list = it->second;
    struct Walk {
        GameStateMachine& m;
        explicit Walk(GameStateMachine& machine) : m(machine) { ++m._walks; }
        ~Walk() {
            if (--m._walks == 0 && m._unsettled) m.Settle();
        }
    } walk(*this);
    // The length is read again before every step: subscribers added by a handler run in this walk.
    list.Walk([this](Subscriber& s) {
        if (const uint8_t flags = s.flags) [[unlikely]] {
            if (flags & Subscriber::kRemoved) return;
            if ((flags & Subscriber::kNoAction) || s.target.IsDestroyed()) {
                if (CoreSettings::Current().stateMachineOptimizedMode) {
                    s.flags |= Subscriber::kRemoved;
                    _unsettled = true;
                }
                return;
            }
        }
        // The mode decides only what happens to a failure, so it is read when one happens: the
        // default mode discards it and goes on, the optimized mode lets it reach the pusher. A
        // save file that cannot be used is no listener's failure: it always reaches the pusher.
        try {
            s.action();
        } catch (const Engine::StoreError&) {
            throw;
        } catch (...) {
            if (CoreSettings::Current().stateMachineOptimizedMode) throw;
        }
    });
}

void GameStateMachine::RemoveSubscriber(Engine::SceneObject* removingOwner) {
    if (!CoreSettings::Current().stateMachineOptimizedMode) return;
    if (!removingOwner || !removingOwner->IsAlive()) return;
    for (auto& [kind, list] : _subscribersMap)
        for (size_t i = 0; i < list.size(); ++i)
            if (Subscriber& s = list[i]; !s.Removed() && s.owner == removingOwner) {
                s.flags |= Subscriber::kRemoved;
                _unsettled = true;
            }
    // Inside a walk the entries only go once it is over, so no index of a running walk shifts.
    if (_walks == 0) Settle();
}

void GameStateMachine::Settle() {
    for (auto& [kind, list] : _subscribersMap) list.Settle([](const Subscriber& s) { return s.Removed(); });
    _unsettled = false;
}

size_t GameStateMachine::SubscriberCount(Kind kind) const {
    auto it = _subscribersMap.find(kind);
    if (it == _subscribersMap.end()) return 0;
    size_t n = 0;
    for (size_t i = 0; i < it->second.size(); ++i) n += !it->second[i].Removed();
    return n;
}

void GameStateMachine::Start() {
    if (_startState == CommonGameState::Running) Push(std::make_shared<RunningState>());
}

}  // namespace Zub::Core

ENGINE_REGISTER_COMPONENT(Zub::Core::GameStateMachine, Engine::Behaviour)
    .Field("_startState", &Zub::Core::GameStateMachine::_startState);
