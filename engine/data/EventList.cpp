/*
 * Checks a configured call against its target's registered operations when it is added, then runs
 * the stored calls and the code handlers on Invoke.
 */
#include "engine/data/EventList.h"

#include <stdexcept>

#include "engine/core/SceneObject.h"

namespace Engine {

const OperationInfo* EventList::FindOperation(const Object& target, const std::string& operation) {
    const TypeInfo* info = TypeRegistry::Instance().FindFor(target);
    return info ? info->FindOperation(operation) : nullptr;
}

void EventList::AddCall(Object* target, const std::string& operation, Argument argument) {
    if (!target) throw std::invalid_argument("EventList: a call needs a target");
    const OperationInfo* op = FindOperation(*target, operation);
    if (!op)
        throw std::invalid_argument("EventList: " + target->Name() + " has no operation '" + operation + "'");
    // Keeping the operation found here spares Invoke a lookup by name.
    calls_.push_back({Ref<Object>(target), operation, std::move(argument), op});
}

void EventList::Invoke() {
    // Copy: a call may change this list (for example by destroying its owner).
    std::vector<Call> calls = calls_;
    for (auto& c : calls) {
        Object* t = c.target.Get();
        // A target may have been destroyed since the call was added, even by an earlier call in
        // this loop; its calls are skipped.
        if (!t || !c.op) continue;
        c.op->call(*t, c.argument);
    }
    listeners_.Invoke();
}

}  // namespace Engine
