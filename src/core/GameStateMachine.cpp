#include "src/core/GameStateMachine.h"

#include <stdexcept>

#include "engine/data/Register.h"
#include "engine/persist/StoreDatabase.h"
#include "src/core/CoreSettings.h"

namespace Zub::Core {

GameStateMachine::KindRecord::KindRecord(const std::type_info& t)
    : type(&t),
      sceneLoading(t == typeid(SceneLoading)),
      win(t == typeid(WinState)),
      lose(t == typeid(LoseState)) {}

int GameStateMachine::LearnKind(const std::type_info& type) const {
    int k = -1;
    for (size_t i = 0; i < _kinds.size() && k < 0; ++i)
        if (*_kinds[i].type == type) k = static_cast<int>(i);
    if (k < 0) {
        k = static_cast<int>(_kinds.size());
        _kinds.emplace_back(type);
    }
    _kindIndex.emplace_back(&type, k);
    return k;
}

void GameStateMachine::Push(std::shared_ptr<GameState> newState) {
    if (!newState) throw std::invalid_argument("A state to push is missing!");
    PushOfKind(newState, KindOf(typeid(*newState)));
}

void GameStateMachine::PushOfKind(const std::shared_ptr<GameState>& newState, int kind) {
    if (!IsPossible(*newState, kind)) return;
    // Held here: the record's handle may be replaced by a push made from Action or a handler.
    GameState* state = newState.get();
    KindRecord& record = _kinds[kind];
    if (record.happened != newState) record.happened = newState;
    _states.push_back(newState);
    if (_last != newState) _last = newState;
    _lastKind = kind;
    state->Action();
    NotifySubscribers(kind);
}

bool GameStateMachine::IsStatePossible(const GameState& newState) const {
    return IsPossible(newState, KindOf(typeid(newState)));
}

bool GameStateMachine::IsPossible(const GameState& newState, int kind) const {
    if (!_last) return true;
    const KindRecord& last = _kinds[_lastKind];
    if (kind == _lastKind && !newState.CanRepeat()) return false;
    if (last.sceneLoading) return false;
    const KindRecord& next = _kinds[kind];
    if (last.lose && next.win) return false;
    if (last.win && next.lose) return false;
    return true;
}

void GameStateMachine::Subscribe(int kind, const std::function<void()>& action, Engine::SceneObject* owner,
                                 const Engine::Object* target) {
    Subscriber s;
    s.action = action;
    s.owner = owner;
    s.target = target;
    if (!action) s.flags |= Subscriber::kNoAction;
    if (target) s.flags |= Subscriber::kHasTarget;
    _kinds[kind].subscribers.push_back(std::move(s), _walks > 0);
    if (_walks > 0) _unsettled = true;
}

void GameStateMachine::NotifySubscribers(int kind) {
    SubscriberList<Subscriber>& list = _kinds[kind].subscribers;
    if (list.empty()) return;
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
    for (KindRecord& record : _kinds) {
        auto& list = record.subscribers;
        for (size_t i = 0; i < list.size(); ++i)
            if (Subscriber& s = list[i]; !s.Removed() && s.owner == removingOwner) {
                s.flags |= Subscriber::kRemoved;
                _unsettled = true;
            }
    }
    // Inside a walk the entries only go once it is over, so no index of a running walk shifts.
    if (_walks == 0) Settle();
}

void GameStateMachine::Settle() {
    for (KindRecord& record : _kinds)
        record.subscribers.Settle([](const Subscriber& s) { return s.Removed(); });
    _unsettled = false;
}

size_t GameStateMachine::SubscriberCount(Kind kind) const {
    size_t n = 0;
    for (const KindRecord& record : _kinds)
        if (Kind(*record.type) == kind)
            for (size_t i = 0; i < record.subscribers.size(); ++i) n += !record.subscribers[i].Removed();
    return n;
}

void GameStateMachine::Start() {
    if (_startState == CommonGameState::Running) Push(std::make_shared<RunningState>());
}

}  // namespace Zub::Core

ENGINE_REGISTER_COMPONENT(Zub::Core::GameStateMachine, Engine::Behaviour)
    .Field("_startState", &Zub::Core::GameStateMachine::_startState);
