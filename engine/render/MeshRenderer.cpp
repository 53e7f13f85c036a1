/*
 * Registers the primitive kinds, the mesh renderer and the light under text names, pairing each
 * field's name with a pointer to its member. A field added to either class needs its own entry
 * here to be registered.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/data/Register.h"

namespace Engine {

ENGINE_REGISTER_ENUM(Engine::PrimitiveType, {"Box", PrimitiveType::Box}, {"Sphere", PrimitiveType::Sphere},
                     {"Capsule", PrimitiveType::Capsule}, {"Cylinder", PrimitiveType::Cylinder},
                     {"Plane", PrimitiveType::Plane}, {"Quad", PrimitiveType::Quad});
ENGINE_REGISTER_COMPONENT(Engine::MeshRenderer, Engine::Behaviour)
    .Field("mesh", &MeshRenderer::mesh)
    .Field("color", &MeshRenderer::color)
    .Field("unlit", &MeshRenderer::unlit)
    .Field("castShadows", &MeshRenderer::castShadows)
    .Field("receiveShadows", &MeshRenderer::receiveShadows);
// Range qualifies the Field just before it, so the limits 0 to 1 belong to shadowStrength and
// ambient has none.
ENGINE_REGISTER_COMPONENT(Engine::Light, Engine::Behaviour)
    .Field("color", &Light::color)
    .Field("intensity", &Light::intensity)
    .Field("shadows", &Light::shadows)
    .Field("shadowStrength", &Light::shadowStrength)
    .Range(0, 1)
    .Field("ambient", &Light::ambient);

}  // namespace Engine
