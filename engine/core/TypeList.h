#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/DenseIndex.h"

namespace Engine {

namespace detail {
// The components of one concrete kind in a scene, in the order they joined: [0] those on
// active objects, [1] every one in the live scene. Removal leaves a hole that a later compaction
// closes, so that order is kept and removal costs nothing per element.
struct TypeList {
    struct Entry {
        Component* component;
        uint64_t seq;
    };
    explicit TypeList(std::type_index t) : type(t) {}
    std::type_index type;
    std::vector<Entry> entries[2];
    size_t holes[2] = {0, 0};
    Component* Sample() const;

    // What a component of this kind is as each looked-up kind, by query number: learned from the
    // first one asked, since every object of one concrete kind has the same layout.
    static constexpr std::ptrdiff_t kUnknown = PTRDIFF_MIN;
    static constexpr std::ptrdiff_t kNotOne = PTRDIFF_MAX;
    std::vector<std::ptrdiff_t> casts;
    // The per-frame hooks (Component's phase bits) this kind overrides with an empty body; 0xFF
    // until the first of its components is enabled.
    uint8_t emptyHooks = 0xFF;
};

// A scene finds its cached matches of a looked-up kind, and its singletons, by these numbers.
template <class T>
int QueryIndex() {
    return DenseIndex<IndexFamily::Query, T>();
}

struct KindAccess {
    static TypeList* Of(const Component* c) { return c->typeList_; }
};

template <class T>
[[gnu::noinline]] T* LearnCast(TypeList& l, size_t query, Component* c) {
    T* t = dynamic_cast<T*>(c);
    if (l.casts.size() <= query) l.casts.resize(query + 1, TypeList::kUnknown);
    l.casts[query] =
        t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c) : TypeList::kNotOne;
    return t;
}
}  // namespace detail

// A component as kind T (a base class or an interface), or null: the same answer as a
// dynamic_cast, read from the scene's list of the component's concrete kind once it is listed.
template <class T>
[[gnu::always_inline]] inline T* As(Component* c) {
    using Plain = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<Plain, Component>) {
        return c;
    } else {
        if (!c) return nullptr;
        detail::TypeList* l = detail::KindAccess::Of(c);
        if (!l) [[unlikely]]
            return dynamic_cast<T*>(c);
        const size_t query = static_cast<size_t>(detail::QueryIndex<Plain>());
        if (query < l->casts.size()) [[likely]] {
            const std::ptrdiff_t offset = l->casts[query];
            if (offset == detail::TypeList::kNotOne) return nullptr;
            if (offset != detail::TypeList::kUnknown) [[likely]]
                return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
        }
        return detail::LearnCast<Plain>(*l, query, c);
    }
}
template <class T>
[[gnu::always_inline]] inline const T* As(const Component* c) {
    return As<const T>(const_cast<Component*>(c));
}

}  // namespace Engine
