#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace Engine {

class Object;

namespace detail {
// Shared by an object and every handle to it; cleared when the object is destroyed.
struct Slot {
    Object* object;
};
}  // namespace detail

// Anything that can be destroyed: scene objects, components, assets.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& Name() const { return name_; }
    virtual void SetName(std::string name) { name_ = std::move(name); }
    uint64_t InstanceId() const { return id_; }
    // False once destruction has begun.
    bool IsAlive() const { return slot_->object != nullptr; }
    const std::shared_ptr<detail::Slot>& Slot() const { return slot_; }

protected:
    void MarkDestroyed() { slot_->object = nullptr; }

private:
    std::shared_ptr<detail::Slot> slot_;
    std::string name_;
    uint64_t id_;
};

// A weak handle: reads as empty once its target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        if (U* p = other.Get()) Reset(p);
    }

    T* Get() const { return slot_ && slot_->object ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    Ref& operator=(T* p) {
        Reset(p);
        return *this;
    }
    void Reset(T* p = nullptr) {
        ptr_ = p;
        if (p) {
            slot_ = static_cast<const Object*>(p)->Slot();
        } else {
            slot_.reset();
        }
    }
    // True when the handle was set and its target has since been destroyed.
    bool IsDestroyed() const { return slot_ && !slot_->object; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<detail::Slot> slot_;
};

// A destroyed object counts as none.
template <class T>
bool IsAlive(const T* p) {
    return p && static_cast<const Object*>(p)->IsAlive();
}

}  // namespace Engine
