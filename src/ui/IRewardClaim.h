#pragma once

namespace Zub {

// What the finish screen needs to know of the win screen's reward claim: whether the player's
// tap has already started it. The claim component implements this.
class IRewardClaim {
public:
    virtual ~IRewardClaim() = default;
    virtual bool IsClaimed() const = 0;
};

}  // namespace Zub
