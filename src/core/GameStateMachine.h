#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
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
    const std::vector<std::shared_ptr<GameState>>& StatesForEditor() const { return _states; }

    // A refused state is dropped silently; callers that care look at Last() or Was<T>().
    void Push(std::shared_ptr<GameState> newState);
    // Reuses the object of the latest push of T, else pushes a new T.
    template <class T>
    void Push() {
        auto it = _happenedStates.find(typeid(T));
        Push(it != _happenedStates.end() ? it->second : std::make_shared<T>());
    }

    // Subscribes `action` to every listed kind, once per kind, in that order. No duplicate check.
    // `target`, when given, is the object the action calls into (see Subscriber::target).
    template <class... Ts>
    void On(const std::function<void()>& action, Engine::SceneObject* owner = nullptr,
            const Engine::Object* target = nullptr) {
        static_assert(sizeof...(Ts) > 0, "name at least one state kind");
        static_assert((std::is_base_of_v<GameState, Ts> && ...), "state kinds derive from GameState");
        (Subscribe(typeid(Ts), action, owner, target), ...);
    }

    template <class T>
    bool Was() const {
        return _happenedStates.count(typeid(T)) != 0;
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
        auto it = _happenedStates.find(typeid(T));
        return it == _happenedStates.end() ? nullptr : std::static_pointer_cast<T>(it->second);
    }

    // Optimized mode only: drops every subscription made on behalf of this object.
    void RemoveSubscriber(Engine::SceneObject* removingOwner);

    bool IsStatePossible(const GameState& newState) const;

    void Start() override;

    // Live subscriptions of one kind, for inspection.
    size_t SubscriberCount(Kind kind) const;

private:
    void Subscribe(Kind kind, const std::function<void()>& action, Engine::SceneObject* owner,
                   const Engine::Object* target);
    // Hot: every push walks a whole list.
    [[gnu::hot]] void NotifySubscribers(Kind kind);
    void Settle();

    std::shared_ptr<GameState> _last;
    std::vector<std::shared_ptr<GameState>> _states;
    std::unordered_map<Kind, SubscriberList<Subscriber>> _subscribersMap;
    std::unordered_map<Kind, std::shared_ptr<GameState>> _happenedStates;
    int _walks = 0;
    // Some list has removed entries or a side run to fold in once no walk is running.
    bool _unsettled = false;
};

}  // namespace Zub::Core
