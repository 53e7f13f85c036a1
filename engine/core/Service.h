#pragma once
#include <functional>
#include <memory>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/FrameOrder.h"

namespace Engine {

class Application;
class Scene;

// An engine service stepped by the application at fixed points of the frame.
class Service {
public:
    virtual ~Service() = default;
    // Before input is read: window and device events go to the input here.
    virtual void PollEvents() {}
    virtual void BeginFrame() {}
    // After the behaviours' FixedUpdate, once per fixed step.
    virtual void FixedStep(float /*dt*/) {}
    // After Update: routines resume here.
    virtual void AfterUpdate() {}
    // After the routines: normal-timing tweens and delayed calls.
    virtual void AfterRoutines() {}
    virtual void AfterLateUpdate() {}
    virtual void Render() {}
    virtual void EndFrame() {}
    virtual void SceneUnloading(Scene&) {}
    virtual void SceneLoaded(Scene&) {}
    virtual void Quitting() {}
};

namespace detail {
struct ServiceRegistration {
    std::type_index type;
    std::string_view name;
    int position;  // in kFrameOrder
    std::function<std::unique_ptr<Service>(Application&)> make;
};
std::vector<ServiceRegistration>& ServiceRegistrations();
int RegisterService(ServiceRegistration r);
// The indices of the registrations in the order the phases run them; throws when two take one
// place, which would leave their order to chance.
std::vector<size_t> ServiceOrder(const std::vector<ServiceRegistration>& regs);
template <class S>
struct ServiceSlot {
    static inline int index = -1;
};
}  // namespace detail

// Every application creates one of each registered service.
template <class S>
struct ServiceRegistrar {
    ServiceRegistrar(std::string_view name, int position) {
        detail::ServiceSlot<S>::index =
            detail::RegisterService({typeid(S), name, position,
                                     [](Application& app) { return std::unique_ptr<Service>(new S(app)); }});
    }
};

}  // namespace Engine

// Registers service S under its name in the frame order (engine/core/FrameOrder.h).
#define ENGINE_REGISTER_SERVICE(S)                                                          \
    static_assert(::Engine::FramePosition(#S) >= 0, #S " has no place in the frame order"); \
    [[maybe_unused]] static ::Engine::ServiceRegistrar<S> ENGINE_SERVICE_CONCAT(            \
        engine_service_, __COUNTER__)(#S, ::Engine::FramePosition(#S))
#define ENGINE_SERVICE_CONCAT_INNER(a, b) a##b
#define ENGINE_SERVICE_CONCAT(a, b) ENGINE_SERVICE_CONCAT_INNER(a, b)
