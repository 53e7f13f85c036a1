#include "engine/core/Object.h"

namespace Engine {
namespace {
uint64_t g_nextId = 1;
}

Object::Object() : slot_(std::make_shared<detail::Slot>(detail::Slot{this})), id_(g_nextId++) {}

Object::~Object() { slot_->object = nullptr; }

}  // namespace Engine
