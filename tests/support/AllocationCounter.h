#pragma once
#include <functional>

namespace Engine::Testing {
// Heap allocations made while `f` runs (this test program replaces the global operator new).
long CountAllocations(const std::function<void()>& f);
}  // namespace Engine::Testing
