/*
 * Sends the three preset strengths through Haptic, which checks application time against one
 * shared deadline, then either vibrates and moves the deadline or drops the request. The deadline
 * is kept with the application, so it outlasts scene changes.
 */
#include "src/effects/DHaptic.h"

#include "engine/core/Application.h"
#include "engine/platform/Vibration.h"
#include "src/core/CommonGameplayFacade.h"

namespace Zub {

namespace {
// Per run, not per scene.
struct HapticGap {
    double timeOfNextHaptic = 0;
};
}  // namespace

void DHaptic::Haptic(int d, int a) {
    Engine::Application& app = Engine::Application::Current();
    const double now = app.Time();
    double& next = app.Local<HapticGap>().timeOfNextHaptic;
    // A dropped request leaves the deadline alone, so constant requests still get through: after a
    // vibration at 10.0 s, the next passes from about 10.3 s.
    if (now < next) return;
    app.Get<Engine::Vibration>().Vibrate(static_cast<int64_t>(d), a);
    next = now + MinDelayBetweenHaptics;
}

void DHaptic::HapticLight() {
    // Without settings nothing vibrates and no gap starts.
    if (const Core::HapticSettings* s = Core::CommonGameplayFacade::_hapticData())
        Haptic(s->lightDuration, s->lightAmplitude);
}

void DHaptic::HapticMedium() {
    if (const Core::HapticSettings* s = Core::CommonGameplayFacade::_hapticData())
        Haptic(s->mediumDuration, s->mediumAmplitude);
}

void DHaptic::HapticHard() {
    if (const Core::HapticSettings* s = Core::CommonGameplayFacade::_hapticData())
        Haptic(s->heavyDuration, s->heavyAmplitude);
}

void DHaptic::ResetLastTime() {
    if (Engine::Application* app = Engine::Application::TryCurrent())
        app->Local<HapticGap>().timeOfNextHaptic = 0;
}

double DHaptic::TimeOfNextHaptic() {
    // With no application running, this reads as no deadline.
    Engine::Application* app = Engine::Application::TryCurrent();
    return app ? app->Local<HapticGap>().timeOfNextHaptic : 0;
}

}  // namespace Zub
