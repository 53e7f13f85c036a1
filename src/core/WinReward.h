#pragma once
#include <vector>

namespace Zub::Utils {

// The coins a won level pays, growing with the number of levels passed.
class WinReward {
public:
    struct RewardChunk {
        int rewardIncrease = 0;   // coins added per level
        int fromLevelNumber = 0;  // the first level number this chunk applies to
    };

    std::vector<RewardChunk> _chunks{RewardChunk{50, 0}};
    float _startOffset = 50;

    // The pay for a win after `level` levels passed; below zero counts as none.
    float RewardAfter(int level) const;
    // As RewardAfter, where -1 stands for the number of levels passed so far.
    float GetRewardForCurrentLevel(int level) const;
};

}  // namespace Zub::Utils
