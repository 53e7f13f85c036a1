#pragma once

namespace Engine::detail {

// What a dense number counts: each family hands out 0, 1, 2, ... on its own, so that a holder
// keeps one slot per kind in a plain vector.
enum class IndexFamily { Query, Singleton, Local, Count };
int NextDenseIndex(IndexFamily family);

template <IndexFamily F, class T>
[[gnu::always_inline]] inline int DenseIndex() {
    static const int index = NextDenseIndex(F);
    return index;
}

}  // namespace Engine::detail
