#pragma once
#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

namespace Zub::Core {

// The subscribers of one kind, in order. Walked by index while handlers may append to it: an
// entry that is running must not move, so while a walk is on, entries that would make the main
// run grow out of its storage wait in a side run (whose entries never move either) and join the
// main run once every walk has finished.
template <class T>
class SubscriberList {
public:
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    T& operator[](size_t i) {
        const size_t inMain = main_.size();
        return i < inMain ? main_[i] : side_[i - inMain];
    }
    const T& operator[](size_t i) const { return const_cast<SubscriberList&>(*this)[i]; }

    // Visits every entry in order. Entries that `visit` appends are visited too: the main run does
    // not reallocate while a walk is on, and the side run only grows after the main run stopped.
    template <class F>
    void Walk(F&& visit) {
        for (auto it = main_.begin(); it != main_.end(); ++it) visit(*it);
        for (size_t i = 0; i < side_.size(); ++i) visit(side_[i]);
    }

    void push_back(T value, bool walking) {
        if (walking && (!side_.empty() || main_.size() == main_.capacity())) {
            side_.push_back(std::move(value));
        } else {
            main_.push_back(std::move(value));
        }
        ++size_;
    }

    // Only when no walk is running: moves the side run into the main run and drops the
    // entries that match.
    template <class Pred>
    void Settle(Pred&& drop) {
        for (T& e : side_) main_.push_back(std::move(e));
        side_.clear();
        std::erase_if(main_, drop);
        size_ = main_.size();
    }

private:
    std::vector<T> main_;
    std::deque<T> side_;
    size_t size_ = 0;
};

}  // namespace Zub::Core
