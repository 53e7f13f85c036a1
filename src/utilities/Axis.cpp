/*
 * Registers the axis and update-phase enums with the engine, pairing each value with a name
 * spelled exactly like its enumerator.
 */
#include "src/utilities/Axis.h"

#include "engine/data/Register.h"

ENGINE_REGISTER_ENUM(Zub::Common::Axis, {"X", Zub::Common::Axis::X}, {"Y", Zub::Common::Axis::Y},
                     {"Z", Zub::Common::Axis::Z});
ENGINE_REGISTER_ENUM(Zub::Common::UpdateType, {"Update", Zub::Common::UpdateType::Update},
                     {"FixedUpdate", Zub::Common::UpdateType::FixedUpdate},
                     {"LateUpdate", Zub::Common::UpdateType::LateUpdate});
