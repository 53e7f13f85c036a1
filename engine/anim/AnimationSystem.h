#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Service.h"

namespace Engine {

class Application;

// A component that poses its hierarchy once a frame: Animator and ClipPlayer. Only enabled ones
// on active objects are animated; a disabled one holds its pose and its state.
class PoseDriver : public Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
    // Called by the animation service with this frame's game and unscaled deltas.
    virtual void Animate(float deltaTime, float unscaledDeltaTime) = 0;
};

// Poses every enabled PoseDriver after the routines have resumed, so parameters set in Update,
// in routines and in tween callbacks of that phase take effect in the same frame, and LateUpdate
// sees (and may override) this frame's pose. Drivers run in the order they were enabled.
class AnimationSystem : public Service {
public:
    explicit AnimationSystem(Application& app);
    void AfterRoutines() override;

    void Add(PoseDriver& driver);
    void Remove(PoseDriver& driver);
    size_t DriverCount() const { return drivers_.size(); }

private:
    Application& app_;
    std::vector<Ref<PoseDriver>> drivers_;
    std::vector<Ref<PoseDriver>> iterating_;
};

}  // namespace Engine
