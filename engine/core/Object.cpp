#include "engine/core/Object.h"

namespace Engine {
namespace {
uint64_t g_nextId = 1;
}

detail::Slot* detail::Slot::Dead() {
    // Never freed: it holds one count of its own.
    static Slot dead{nullptr, 1};
    return &dead;
}

Object::Object() : slot_(new detail::Slot{this, 1}), id_(g_nextId++) {}

Object::~Object() {
    slot_->object = nullptr;
    slot_->Release();
}

}  // namespace Engine
