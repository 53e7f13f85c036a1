#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "src/core/GameState.h"
#include "src/core/SubscriberList.h"
#include "src/utilities/ILazy.h"

namespace Zub::Core {

struct Subscriber {
    std::function<void()> action;
    // The scene object on whose behalf the subscription was made, or none.
    Engine::Ref<Engine::SceneObject> owner;
    // The object the callback reaches into, when the subscriber names one. Once it is destroyed
    // the callback is skipped: a subscription that outlives its listener never touches freed memory.
    Engine::Ref<const Engine::Object> target;
    // kRemoved: removed while a notification was walking the list; dropped once every walk has
    // finished. kNoAction: subscribed without an action. kHasTarget: `target` was given. One
    // byte, so that a plain entry costs one test.
    uint8_t flags = 0;
    static constexpr uint8_t kRemoved = 1;
    static constexpr uint8_t kNoAction = 2;
    static constexpr uint8_t kHasTarget = 4;
    bool Removed() const { return flags & kRemoved; }
};

// The scene's spine: typed states pushed one after another, with synchronous notification of
// the subscribers of exactly the pushed kind and a history of what happened in this scene.
class GameStateMachine : public Engine::Behaviour, public Utilities::ILazy {
public:
    using Kind = std::type_index;

    CommonGameState _startState = CommonGameState::None;

    // The most recently accepted state; none before the first push.
    const std::shared_ptr<GameState>& Last() const { return _last; }
    bool IsEmpty() const { return _states.empty(); }
    bool IsGameFinished() const { return WasAny<WinState, LoseState>() || Was<DrawState>(); }
    bool WasWin() const { return Was<WinState>(); }
    bool WasDraw() const { return Was<DrawState>(); }
    bool WasLose() const { return Was<LoseState>(); }
    const std::deque<std::shared_ptr<GameState>>& StatesForEditor() const { return _states; }

    // A refused state is dropped silently; callers that care look at Last() or Was<T>().
    void Push(std::shared_ptr<GameState> newState);
    // Reuses the object of the latest push of T, else pushes a new T.
    template <class T>
    void Push() {
        const int k = KindOf(typeid(T));
        if (_kinds[k].happened) {
            PushOfKind(_kinds[k].happened, k);
        } else {
            Push(std::make_shared<T>());
        }
    }

    // Subscribes `action` to every listed kind, once per kind, in that order. No duplicate check.
    // `target`, when given, is the object the action calls into (see Subscriber::target).
    template <class... Ts>
    void On(const std::function<void()>& action, Engine::SceneObject* owner = nullptr,
            const Engine::Object* target = nullptr) {
        static_assert(sizeof...(Ts) > 0, "name at least one state kind");
        static_assert((std::is_base_of_v<GameState, Ts> && ...), "state kinds derive from GameState");
        (Subscribe(KindOf(typeid(Ts)), action, owner, target), ...);
    }

    template <class T>
    bool Was() const {
        return _kinds[KindOf(typeid(T))].happened != nullptr;
    }
    template <class T1, class T2>
    bool WasAny() const {
        return Was<T1>() || Was<T2>();
    }
    template <class T>
    int Count() const {
        int n = 0;
        for (const auto& s : _states) n += typeid(*s) == typeid(T);
        return n;
    }
    template <class T>
    std::shared_ptr<T> GetLastOfType() const {
        return std::static_pointer_cast<T>(_kinds[KindOf(typeid(T))].happened);
    }

    // Optimized mode only: drops every subscription made on behalf of this object.
    void RemoveSubscriber(Engine::SceneObject* removingOwner);

    bool IsStatePossible(const GameState& newState) const;

    void Start() override;

    // Live subscriptions of one kind, for inspection.
    size_t SubscriberCount(Kind kind) const;

private:
    // Everything the machine keeps about one exact kind. The kinds are few, so they are found by
    // the address of their type record rather than by hashing the type's name.
    struct KindRecord {
        explicit KindRecord(const std::type_info& t);
        const std::type_info* type;
        SubscriberList<Subscriber> subscribers;
        std::shared_ptr<GameState> happened;
        // The kinds the succession rules name.
        bool sceneLoading, win, lose;
    };
    // The kind's number, made on first sight (an unknown kind has neither subscribers nor history).
    int KindOf(const std::type_info& type) const {
        for (const auto& [t, k] : _kindIndex)
            if (t == &type) return k;
        return LearnKind(type);
    }
    int LearnKind(const std::type_info& type) const;
    void PushOfKind(const std::shared_ptr<GameState>& newState, int kind);
    bool IsPossible(const GameState& newState, int kind) const;
    void Subscribe(int kind, const std::function<void()>& action, Engine::SceneObject* owner,
                   const Engine::Object* target);
    // Hot: every push walks a whole list.
    [[gnu::hot]] void NotifySubscribers(int kind);
    void Settle();

    std::shared_ptr<GameState> _last;
    int _lastKind = -1;
    // A deque: the history only grows, and growing it never moves what it holds.
    std::deque<std::shared_ptr<GameState>> _states;
    // A deque, so that a list being walked stays put while a handler subscribes to a new kind.
    mutable std::deque<KindRecord> _kinds;
    // Type record addresses to kinds; one kind may be seen through more than one record.
    mutable std::vector<std::pair<const std::type_info*, int>> _kindIndex;
    int _walks = 0;
    // Some list has removed entries or a side run to fold in once no walk is running.
    bool _unsettled = false;
};

}  // namespace Zub::Core
