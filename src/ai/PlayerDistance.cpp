#include <limits>

#include "src/ai/Unit.h"
#include "src/core/CommonGameplayFacade.h"
#include "src/utilities/MathSugar.h"

namespace Zub::Utilities {

// Defined beside the player, as the facade's accessor is, so that the math needs no agent.
float MathSugar::DistanceToPlayer(const Engine::Transform& t) {
    Player* player = Core::CommonGameplayFacade::_player();
    if (!player) return std::numeric_limits<float>::infinity();
    return DistanceTo(t, player->GetTransform());
}

}  // namespace Zub::Utilities
