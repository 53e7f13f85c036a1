/*
 * Names a state after its concrete class and registers the start-state enum.
 */
#include "src/core/GameState.h"

#include "engine/data/Register.h"

namespace Zub::Core {

// typeid on *this yields the dynamic type, so subclasses need no override.
std::string GameState::ToString() const {
    return Engine::ShortTypeName(Engine::TypeDisplayName(typeid(*this)));
}

}  // namespace Zub::Core

ENGINE_REGISTER_ENUM(Zub::Core::CommonGameState, {"None", Zub::Core::CommonGameState::None},
                     {"Running", Zub::Core::CommonGameState::Running});
