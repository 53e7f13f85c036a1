#include "src/gameplay/Collectable.h"

#include <stdexcept>

#include "engine/data/Register.h"
#include "src/gameplay/HealthSugar.h"

namespace Zub::Gameplay {

void Collectable::Pick(Engine::SceneObject* owner) {
    if (_isPicked) throw std::logic_error(kAlreadyPicked);
    _isPicked = true;
    // The item is its own killer: one with health dies its death, any other is destroyed.
    if (_lifeTimeAfterPick >= 0) Utilities::HealthSugar::KillSelf(&GameObject(), _lifeTimeAfterPick, false);
    OnPick(owner);
}

}  // namespace Zub::Gameplay

ENGINE_REGISTER_TYPE(Zub::Gameplay::Collectable, Engine::Behaviour)
    .Field("_lifeTimeAfterPick", &Zub::Gameplay::Collectable::_lifeTimeAfterPick);
