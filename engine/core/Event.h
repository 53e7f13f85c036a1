#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

namespace detail {
// Lets tokens reach their event while it lives; the event clears `event` when it goes.
struct EventAnchor {
    void* event;
    void (*remove)(void* event, uint64_t id);
    bool (*has)(const void* event, uint64_t id);
};
}  // namespace detail

// A handler's place in one event. It can remove only that handler, from that event; it does so
// when reset or destroyed, and does nothing once the event is gone. Members that hold tokens
// drop their handlers with their owner.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    Subscription(std::shared_ptr<detail::EventAnchor> anchor, uint64_t id)
        : anchor_(std::move(anchor)), id_(id) {}
    Subscription(Subscription&& o) noexcept : anchor_(std::move(o.anchor_)), id_(std::exchange(o.id_, 0)) {}
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Reset();
            anchor_ = std::move(o.anchor_);
            id_ = std::exchange(o.id_, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    // Removes the handler (if it is still there) and empties the token.
    void Reset() {
        if (anchor_ && anchor_->event && id_) anchor_->remove(anchor_->event, id_);
        anchor_.reset();
        id_ = 0;
    }
    // Empties the token and leaves the handler in place for the event's whole life.
    void Release() {
        anchor_.reset();
        id_ = 0;
    }
    // True while the handler is subscribed.
    bool Active() const { return anchor_ && anchor_->event && id_ && anchor_->has(anchor_->event, id_); }
    explicit operator bool() const { return Active(); }

private:
    std::shared_ptr<detail::EventAnchor> anchor_;
    uint64_t id_ = 0;
};

// Multicast event. Handlers run in subscription order. A handler may subscribe or unsubscribe
// while the event is raised: handlers removed during the raise are skipped, handlers added
// during it run from the next raise on.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    // Ids are counted per event: an id means something only to the event that gave it.
    using Id = uint64_t;

    Event() = default;
    // A copy takes the handlers but none of the tokens; tokens stay with the original.
    Event(const Event& o) : entries_(o.entries_), lastId_(o.lastId_) { DropDead(); }
    Event(Event&& o) noexcept
        : entries_(std::move(o.entries_)), lastId_(o.lastId_), anchor_(std::move(o.anchor_)) {
        if (anchor_) anchor_->event = this;
    }
    Event& operator=(const Event& o) {
        if (this != &o) {
            Orphan();
            entries_ = o.entries_;
            lastId_ = std::max(lastId_, o.lastId_);
            DropDead();
        }
        return *this;
    }
    Event& operator=(Event&& o) noexcept {
        if (this != &o) {
            Orphan();
            entries_ = std::move(o.entries_);
            lastId_ = o.lastId_;
            dead_ = o.dead_;
            anchor_ = std::move(o.anchor_);
            if (anchor_) anchor_->event = this;
        }
        return *this;
    }
    ~Event() { Orphan(); }

    Id Subscribe(Handler h, const void* owner = nullptr) {
        Id id = ++lastId_;
        entries_.push_back({id, owner, std::move(h)});
        return id;
    }
    // Subscribes and hands back a token that removes exactly this handler.
    Subscription Connect(Handler h, const void* owner = nullptr) {
        Id id = Subscribe(std::move(h), owner);
        if (!anchor_) {
            anchor_ = std::make_shared<detail::EventAnchor>(detail::EventAnchor{
                this, [](void* e, uint64_t i) { static_cast<Event*>(e)->Unsubscribe(i); },
                [](const void* e, uint64_t i) { return static_cast<const Event*>(e)->Has(i); }});
        }
        return Subscription(anchor_, id);
    }
    void Unsubscribe(Id id) {
        for (auto& e : entries_)
            if (e.id == id) Remove(e);
        Compact();
    }
    void Unsubscribe(Subscription& s) { s.Reset(); }
    // Removes every handler registered with this owner.
    void UnsubscribeOwner(const void* owner) {
        for (auto& e : entries_)
            if (e.owner == owner && e.id) Remove(e);
        Compact();
    }
    void Clear() {
        for (auto& e : entries_) Remove(e);
        Compact();
    }
    Id operator+=(Handler h) { return Subscribe(std::move(h)); }
    void operator-=(Id id) { Unsubscribe(id); }

    void Invoke(Args... args) {
        ++depth_;
        struct Guard {
            Event* e;
            ~Guard() {
                --e->depth_;
                e->Compact();
            }
        } guard{this};
        const size_t n = entries_.size();
        for (size_t i = 0; i < n; ++i) {
            if (entries_[i].id == 0) continue;
            // Copy: the handler may add entries and so move the vector.
            Handler h = entries_[i].handler;
            h(args...);
        }
    }
    void operator()(Args... args) { Invoke(args...); }

    size_t Count() const {
        size_t c = 0;
        for (auto& e : entries_) c += e.id != 0;
        return c;
    }
    bool Empty() const { return Count() == 0; }
    bool Has(Id id) const {
        if (id == 0) return false;
        for (auto& e : entries_)
            if (e.id == id) return true;
        return false;
    }

private:
    struct Entry {
        Id id;
        const void* owner;
        Handler handler;
    };
    void Remove(Entry& e) {
        if (e.id) {
            e.id = 0;
            ++dead_;
        }
    }
    void Compact() {
        if (depth_ > 0 || dead_ == 0) return;
        std::erase_if(entries_, [](const Entry& e) { return e.id == 0; });
        dead_ = 0;
    }
    void DropDead() {
        std::erase_if(entries_, [](const Entry& e) { return e.id == 0; });
        dead_ = 0;
    }
    // Tokens handed out so far no longer reach this event.
    void Orphan() {
        if (anchor_) anchor_->event = nullptr;
        anchor_.reset();
    }
    std::vector<Entry> entries_;
    Id lastId_ = 0;
    int depth_ = 0;
    size_t dead_ = 0;
    std::shared_ptr<detail::EventAnchor> anchor_;
};

}  // namespace Engine
