/*
 * Registers Material as an asset, with its colour and shader name as fields.
 */
#include "engine/render/Material.h"

#include "engine/data/Register.h"

namespace Engine {

ENGINE_REGISTER_ASSET(Engine::Material, Engine::Asset)
    .Field("color", &Material::color)
    .Field("shader", &Material::shader);

}  // namespace Engine
