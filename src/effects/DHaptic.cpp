#include "src/effects/DHaptic.h"

#include "engine/core/Application.h"
#include "engine/platform/Vibration.h"
#include "src/core/CommonGameplayFacade.h"

namespace Zub {

namespace {
// The deadline is per run, not per scene: a new launch starts without one.
[[maybe_unused]] const bool resetRegistered =
    (Engine::Application::AddStaticReset([] { DHaptic::ResetLastTime(); }), true);
}  // namespace

void DHaptic::Haptic(int d, int a) {
    Engine::Application& app = Engine::Application::Current();
    const double now = app.Time();
    if (now < _timeOfNextHaptic) return;
    app.Get<Engine::Vibration>().Vibrate(static_cast<int64_t>(d), a);
    _timeOfNextHaptic = now + MinDelayBetweenHaptics;
}

void DHaptic::HapticLight() {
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

void DHaptic::ResetLastTime() { _timeOfNextHaptic = 0; }

}  // namespace Zub
