/*
 * Moves the noise clock of the registered cameras on first and only then steps the brains, so a
 * brain that blends two cameras finds both at this frame's noise. Add looks for an object before
 * storing it, so neither list holds one twice.
 */
#include "engine/vcam/VirtualCameraSystem.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/vcam/CameraBrain.h"
#include "engine/vcam/VirtualCamera.h"

namespace Engine {

VirtualCameraSystem::VirtualCameraSystem(Application& app) : app_(app) {}

VirtualCameraSystem& VirtualCameraSystem::Of(const Component& c) {
    return Application::Of(c.GetScene()).Get<VirtualCameraSystem>();
}

void VirtualCameraSystem::Add(VirtualCamera& cam) {
    if (std::find(cameras_.begin(), cameras_.end(), &cam) == cameras_.end()) cameras_.push_back(&cam);
}

void VirtualCameraSystem::Remove(VirtualCamera& cam) { std::erase(cameras_, &cam); }

void VirtualCameraSystem::Add(CameraBrain& brain) {
    if (std::find(brains_.begin(), brains_.end(), &brain) == brains_.end()) brains_.push_back(&brain);
}

void VirtualCameraSystem::Remove(CameraBrain& brain) {
    // Entries whose Ref has gone null are dropped along with the brain itself.
    std::erase_if(brains_, [&](const Ref<CameraBrain>& b) { return !b || b.Get() == &brain; });
}

void VirtualCameraSystem::AfterLateUpdate() {
    const float dt = app_.DeltaTime();
    for (VirtualCamera* cam : cameras_) cam->AdvanceNoise(dt);
    // Goes by index, since a Step that led to another brain being added could move the vector's
    // storage.
    for (size_t i = 0; i < brains_.size(); ++i)
        if (CameraBrain* b = brains_[i].Get(); b && b->IsActiveAndEnabled()) b->Step(dt);
}

ENGINE_REGISTER_SERVICE(VirtualCameraSystem);

}  // namespace Engine
