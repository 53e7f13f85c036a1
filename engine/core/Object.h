#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <type_traits>

namespace Engine {

class Object;

namespace detail {
// Blocks for objects and their handle slots. A scene makes and drops them by the ten thousand;
// taking them from free lists per size, carved in creation order, keeps that cheap and keeps an
// object near its transform and components. Memory returns to the lists, not to the system.
void* AllocateBlock(std::size_t size);
void FreeBlock(void* block, std::size_t size);

// Shared by an object and every handle to it; cleared when the object is destroyed. Counted by
// hand (everything runs on the main thread); empty handles point at a shared dead slot so that
// a check is one load and one compare.
struct Slot {
    Object* object;
    uint32_t refs;
    static Slot* Dead();
    void Retain() { ++refs; }
    void Release() {
        if (--refs == 0) delete this;
    }
    static void* operator new(std::size_t size) { return AllocateBlock(size); }
    static void operator delete(void* block, std::size_t size) { FreeBlock(block, size); }
};
}  // namespace detail

// Anything that can be destroyed: scene objects, components, assets.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    static void* operator new(std::size_t size) { return detail::AllocateBlock(size); }
    static void operator delete(void* block, std::size_t size) { detail::FreeBlock(block, size); }
    static void* operator new(std::size_t size, std::align_val_t align) {
        return ::operator new(size, align);
    }
    static void operator delete(void* block, std::size_t size, std::align_val_t align) {
        ::operator delete(block, size, align);
    }

    const std::string& Name() const { return name_; }
    virtual void SetName(std::string name) { name_ = std::move(name); }
    uint64_t InstanceId() const { return id_; }
    // False once destruction has begun.
    bool IsAlive() const { return slot_->object != nullptr; }
    detail::Slot* Slot() const { return slot_; }

protected:
    void MarkDestroyed() { slot_->object = nullptr; }

private:
    detail::Slot* slot_;
    std::string name_;
    uint64_t id_;
};

// A weak handle: reads as empty once its target is destroyed.
template <class T>
class Ref {
public:
    Ref() : slot_(detail::Slot::Dead()) { slot_->Retain(); }
    Ref(std::nullptr_t) : Ref() {}
    Ref(T* p) : Ref() { Reset(p); }
    Ref(const Ref& o) : ptr_(o.ptr_), slot_(o.slot_) { slot_->Retain(); }
    Ref(Ref&& o) noexcept : ptr_(o.ptr_), slot_(o.slot_) {
        o.ptr_ = nullptr;
        o.slot_ = detail::Slot::Dead();
        o.slot_->Retain();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref() {
        if (U* p = other.Get()) Reset(p);
    }
    ~Ref() { slot_->Release(); }
    Ref& operator=(const Ref& o) {
        o.slot_->Retain();
        slot_->Release();
        slot_ = o.slot_;
        ptr_ = o.ptr_;
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        if (this != &o) {
            slot_->Release();
            slot_ = o.slot_;
            ptr_ = o.ptr_;
            o.slot_ = detail::Slot::Dead();
            o.slot_->Retain();
            o.ptr_ = nullptr;
        }
        return *this;
    }
    Ref& operator=(T* p) {
        Reset(p);
        return *this;
    }

    T* Get() const { return slot_->object ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return slot_->object != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    void Reset(T* p = nullptr) {
        detail::Slot* next = p ? static_cast<const Object*>(p)->Slot() : detail::Slot::Dead();
        next->Retain();
        slot_->Release();
        slot_ = next;
        ptr_ = p;
    }
    // True when the handle was set and its target has since been destroyed.
    bool IsDestroyed() const { return slot_ != detail::Slot::Dead() && !slot_->object; }

private:
    T* ptr_ = nullptr;
    detail::Slot* slot_;
};

// A destroyed object counts as none.
template <class T>
bool IsAlive(const T* p) {
    return p && static_cast<const Object*>(p)->IsAlive();
}

}  // namespace Engine
