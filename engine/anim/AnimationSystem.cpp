/*
 * Keeps a list of enabled pose drivers, which join and leave through their enable and disable
 * hooks, and animates them once a frame from a copy of that list.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/data/Register.h"

namespace Engine {

void PoseDriver::OnEnable() { Application::Of(GetScene()).Get<AnimationSystem>().Add(*this); }

void PoseDriver::OnDisable() { Application::Of(GetScene()).Get<AnimationSystem>().Remove(*this); }

AnimationSystem::AnimationSystem(Application& app) : app_(app) {}

void AnimationSystem::Add(PoseDriver& driver) {
    // A driver listed twice would advance twice a frame.
    if (std::find(drivers_.begin(), drivers_.end(), &driver) == drivers_.end()) drivers_.push_back(&driver);
}

void AnimationSystem::Remove(PoseDriver& driver) {
    std::erase_if(drivers_, [&](const Ref<PoseDriver>& d) { return !d || d.Get() == &driver; });
}

void AnimationSystem::AfterRoutines() {
    std::erase_if(drivers_, [](const Ref<PoseDriver>& d) { return !d; });
    // A pose may switch objects on or off, which adds or removes drivers on the way.
    iterating_ = drivers_;
    const float dt = app_.DeltaTime(), unscaled = app_.UnscaledDeltaTime();
    for (auto& d : iterating_)
        if (PoseDriver* p = d.Get(); p && p->IsActiveAndEnabled()) p->Animate(dt, unscaled);
    iterating_.clear();
}

ENGINE_REGISTER_TYPE(Engine::PoseDriver, Engine::Behaviour);

ENGINE_REGISTER_SERVICE(AnimationSystem);

}  // namespace Engine
