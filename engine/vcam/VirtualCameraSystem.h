#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Service.h"

namespace Engine {

class Application;
class CameraBrain;
class Component;
class VirtualCamera;

// Steps the brains once a frame after the late updates and late tweens, so that the view follows
// where the animations, behaviours and tweens left their targets in that frame.
class VirtualCameraSystem : public Service {
public:
    explicit VirtualCameraSystem(Application& app);
    void AfterLateUpdate() override;

    void Add(VirtualCamera& cam);
    void Remove(VirtualCamera& cam);
    void Add(CameraBrain& brain);
    void Remove(CameraBrain& brain);
    uint64_t NextStamp() { return ++stamp_; }

    // Enabled virtual cameras, in the order they were switched on.
    const std::vector<VirtualCamera*>& Cameras() const { return cameras_; }

    // The system of the application that runs the component's scene.
    static VirtualCameraSystem& Of(const Component& c);

private:
    Application& app_;
    std::vector<VirtualCamera*> cameras_;
    std::vector<Ref<CameraBrain>> brains_;
    uint64_t stamp_ = 0;
};

}  // namespace Engine
