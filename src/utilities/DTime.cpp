#include "src/utilities/DTime.h"

#include <memory>

#include "engine/core/Application.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tweens.h"

namespace Zub::Utilities {

float DTime::TimeScale() { return Engine::Application::Current().TimeScale(); }

void DTime::SetTimeScale(float value) {
    Engine::Application& app = Engine::Application::Current();
    app.SetTimeScale(value);
    if (value > 0) app.SetFixedDeltaTime(value * FixedDeltaTimeFactor);
}

namespace {

// Waits until the ramp has ended; true when it ran to its end rather than being killed.
Engine::Routine Ramp(float from, float to, std::shared_ptr<bool> completed) {
    Engine::TweenHandle ramp =
        Engine::Tweens::Value(from, to, DTime::SlowMoLerpDuration, [](float v) { DTime::SetTimeScale(v); })
            .SetUpdate(true)
            .OnComplete([completed] { *completed = true; });
    co_await Engine::WaitUntil([ramp] { return !ramp.IsActive(); });
}

Engine::Routine SlowMoRoutine() {
    auto down = std::make_shared<bool>(false);
    co_await Ramp(1, DTime::SlowMoTimeScale, down);
    co_await Engine::RealSeconds(DTime::SlowMoDuration);
    auto up = std::make_shared<bool>(false);
    co_await Ramp(DTime::SlowMoTimeScale, 1, up);
    // Killing every tween (a scene load does) must not leave the game in slow motion.
    if (!*up) DTime::SetTimeScale(1);
}

}  // namespace

void DTime::SlowMo() { Engine::StartRoutine(SlowMoRoutine()); }

}  // namespace Zub::Utilities
