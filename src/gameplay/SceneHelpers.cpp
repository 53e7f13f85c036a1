#include "src/gameplay/SceneHelpers.h"

#include "engine/data/Register.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace Zub {

// A mesh's look is its colour here, so the particles take that colour.
void GetMaterialOfParticleSystemFromParent::OnEnable() {
    auto* particles = Get<Engine::ParticleSystem>();
    auto* mesh = ParentGet<Engine::MeshRenderer>();
    if (particles && mesh) particles->startColor = mesh->color;
}

}  // namespace Zub

ENGINE_REGISTER_COMPONENT(Zub::GetMaterialOfParticleSystemFromParent, Zub::Core::SmartScript);
ENGINE_REGISTER_COMPONENT(Zub::OrderSiblingByPositionY, Zub::Core::SmartScript);
