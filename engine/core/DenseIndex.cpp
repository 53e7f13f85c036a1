/*
 * Keeps one running counter per index family.
 */
#include "engine/core/DenseIndex.h"

namespace Engine::detail {

int NextDenseIndex(IndexFamily family) {
    static int next[static_cast<int>(IndexFamily::Count)] = {};
    // Post-increment, so a family's first call returns 0.
    return next[static_cast<int>(family)]++;
}

}  // namespace Engine::detail
