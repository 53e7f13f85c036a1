#include "engine/core/Object.h"

#include <sys/mman.h>

namespace Engine {
namespace {
uint64_t g_nextId = 1;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;  // the address checker must see every block come and go
#else
constexpr bool kPooled = true;
#endif
constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargestPooled = 1024;
// One huge page: a large scene then spans a few address translations instead of thousands.
constexpr std::size_t kSlabBytes = std::size_t{2} << 20;

struct FreeBlockNode {
    FreeBlockNode* next;
};
// Per thread, so that no lock is needed; a block freed on another thread joins that thread's list.
// Constant-initialised, so that objects made during static initialisation are served too.
struct Pool {
    FreeBlockNode* free[kLargestPooled / kGrain + 1];
    char* next;
    char* end;
};
thread_local Pool t_pool{};

std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain; }
}  // namespace

void* detail::AllocateBlock(std::size_t size) {
    if (!kPooled || size > kLargestPooled) return ::operator new(size);
    Pool& pool = t_pool;
    const std::size_t c = ClassOf(size);
    if (FreeBlockNode* node = pool.free[c]) {
        pool.free[c] = node->next;
        return node;
    }
    const std::size_t bytes = c * kGrain;
    if (static_cast<std::size_t>(pool.end - pool.next) < bytes) {
        // What is left of the old slab is too small for this block and stays unused.
        pool.next = static_cast<char*>(::operator new (kSlabBytes, std::align_val_t{kSlabBytes}));
#ifdef MADV_HUGEPAGE
        madvise(pool.next, kSlabBytes, MADV_HUGEPAGE);
#endif
        pool.end = pool.next + kSlabBytes;
    }
    void* block = pool.next;
    pool.next += bytes;
    return block;
}

void detail::FreeBlock(void* block, std::size_t size) {
    if (!block) return;
    if (!kPooled || size > kLargestPooled) {
        ::operator delete(block);
        return;
    }
    Pool& pool = t_pool;
    const std::size_t c = ClassOf(size);
    auto* node = static_cast<FreeBlockNode*>(block);
    node->next = pool.free[c];
    pool.free[c] = node;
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
