#include "src/core/WinReward.h"

#include "engine/data/Register.h"

namespace Zub::Utils {

float WinReward::RewardAfter(int level) const {
    float result = _startOffset;
    for (int i = 1; i <= level; ++i) {
        // The last chunk in the list that has started wins, whatever order the list is in.
        int increase = 0;
        for (const RewardChunk& chunk : _chunks)
            if (chunk.fromLevelNumber <= i) increase = chunk.rewardIncrease;
        result += static_cast<float>(increase);
    }
    return result;
}

}  // namespace Zub::Utils

ENGINE_REGISTER_RECORD(Zub::Utils::WinReward::RewardChunk)
    .Name("RewardChunk")
    .Field("rewardIncrease", &Zub::Utils::WinReward::RewardChunk::rewardIncrease)
    .Field("fromLevelNumber", &Zub::Utils::WinReward::RewardChunk::fromLevelNumber);
ENGINE_REGISTER_RECORD(Zub::Utils::WinReward)
    .Field("_chunks", &Zub::Utils::WinReward::_chunks)
    .Field("_startOffset", &Zub::Utils::WinReward::_startOffset);
