#pragma once
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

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
    int priority;  // lower runs earlier in every phase
    std::function<std::unique_ptr<Service>(Application&)> make;
};
std::vector<ServiceRegistration>& ServiceRegistrations();
int RegisterService(ServiceRegistration r);
template <class S>
struct ServiceSlot {
    static inline int index = -1;
};
}  // namespace detail

// Every application creates one of each registered service.
template <class S>
struct ServiceRegistrar {
    explicit ServiceRegistrar(int priority) {
        detail::ServiceSlot<S>::index = detail::RegisterService(
            {typeid(S), priority, [](Application& app) { return std::unique_ptr<Service>(new S(app)); }});
    }
};

}  // namespace Engine

#define ENGINE_REGISTER_SERVICE(S, priority)                                                     \
    [[maybe_unused]] static ::Engine::ServiceRegistrar<S> ENGINE_SERVICE_CONCAT(engine_service_, \
                                                                                __COUNTER__)(priority)
#define ENGINE_SERVICE_CONCAT_INNER(a, b) a##b
#define ENGINE_SERVICE_CONCAT(a, b) ENGINE_SERVICE_CONCAT_INNER(a, b)
