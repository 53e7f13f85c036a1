#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/data/Registry.h"

namespace Engine {

// A list of calls configured in scene data (target, registered operation, constant argument)
// plus handlers added in code. Raising runs the configured calls in order, then the handlers.
class EventList {
public:
    struct Call {
        Ref<Object> target;
        std::string operation;
        Argument argument;
        const OperationInfo* op = nullptr;
    };

    EventList() = default;
    // Copies take the configured calls only; code handlers stay with their owner.
    EventList(const EventList& o) : calls_(o.calls_) {}
    EventList& operator=(const EventList& o) {
        calls_ = o.calls_;
        return *this;
    }

    // Throws std::invalid_argument when the target's type has no such operation.
    void AddCall(Object* target, const std::string& operation, Argument argument = {});
    void ClearCalls() { calls_.clear(); }
    const std::vector<Call>& Calls() const { return calls_; }
    std::vector<Call>& MutableCalls() { return calls_; }

    Event<>::Id AddListener(std::function<void()> handler, const void* owner = nullptr) {
        return listeners_.Subscribe(std::move(handler), owner);
    }
    void RemoveListener(Event<>::Id id) { listeners_.Unsubscribe(id); }
    void RemoveListeners(const void* owner) { listeners_.UnsubscribeOwner(owner); }
    void RemoveAllListeners() { listeners_.Clear(); }
    size_t ListenerCount() const { return listeners_.Count(); }

    void Invoke();

    static const OperationInfo* FindOperation(const Object& target, const std::string& operation);

private:
    std::vector<Call> calls_;
    Event<> listeners_;
};

}  // namespace Engine
