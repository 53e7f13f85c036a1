#include "src/core/WinReward.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/data/Register.h"

namespace Zub::Utils {

float WinReward::RewardAfter(int level) const {
    // The increase only changes where a chunk starts, so the levels between two starts are added
    // in one step: a counter near the int limit must not mean billions of additions.
    std::vector<int> starts{1};
    for (const RewardChunk& chunk : _chunks)
        if (chunk.fromLevelNumber > 1 && chunk.fromLevelNumber <= level)
            starts.push_back(chunk.fromLevelNumber);
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    double result = _startOffset;
    for (size_t k = 0; k < starts.size() && starts[k] <= level; ++k) {
        // The last chunk in the list that has started wins, whatever order the list is in.
        int increase = 0;
        for (const RewardChunk& chunk : _chunks)
            if (chunk.fromLevelNumber <= starts[k]) increase = chunk.rewardIncrease;
        const std::int64_t last = k + 1 < starts.size() ? starts[k + 1] - 1 : level;
        result += static_cast<double>(increase) * static_cast<double>(last - starts[k] + 1);
    }
    return static_cast<float>(result);
}

}  // namespace Zub::Utils

ENGINE_REGISTER_RECORD(Zub::Utils::WinReward::RewardChunk)
    .Name("RewardChunk")
    .Field("rewardIncrease", &Zub::Utils::WinReward::RewardChunk::rewardIncrease)
    .Field("fromLevelNumber", &Zub::Utils::WinReward::RewardChunk::fromLevelNumber);
ENGINE_REGISTER_RECORD(Zub::Utils::WinReward)
    .Field("_chunks", &Zub::Utils::WinReward::_chunks)
    .Field("_startOffset", &Zub::Utils::WinReward::_startOffset);
