#include "src/core/WinReward.h"
#include "src/progression/GameProgressionDatabase.h"
#include "src/utilities/LazySugar.h"

namespace Zub::Utils {

// Defined beside the database that counts the passed levels, so that the reward table can sit in
// the core settings that hold it.
float WinReward::GetRewardForCurrentLevel(int level) const {
    if (level == -1) {
        auto* db = Utilities::LazySugar::FindLazy<Databases::GameProgressionDatabase>();
        level = db ? db->PassedLevels.Value() : 0;
    }
    return RewardAfter(level);
}

}  // namespace Zub::Utils
