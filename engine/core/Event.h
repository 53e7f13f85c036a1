#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace Engine {

// Multicast event. Handlers run in subscription order. A handler may subscribe or unsubscribe
// while the event is raised: handlers removed during the raise are skipped, handlers added
// during it run from the next raise on.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Id = uint64_t;

    Id Subscribe(Handler h, const void* owner = nullptr) {
        Id id = ++lastId_;
        entries_.push_back({id, owner, std::move(h)});
        return id;
    }
    void Unsubscribe(Id id) {
        for (auto& e : entries_)
            if (e.id == id) Remove(e);
        Compact();
    }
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
    std::vector<Entry> entries_;
    Id lastId_ = 0;
    int depth_ = 0;
    size_t dead_ = 0;
};

}  // namespace Engine
