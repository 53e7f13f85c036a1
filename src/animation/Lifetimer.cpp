/*
 * Gives an object a limited life. Enabling it draws a lifetime and passes that to the kill call;
 * the fading variant then waits in a routine and fades its graphic over the time left. The fade
 * reads the drawn value, so OnEnable has to run first.
 */
#include "src/animation/Lifetimer.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"
#include "src/gameplay/HealthSugar.h"
#include "src/utilities/DMath.h"

namespace Zub::Common {

namespace {
Engine::Routine FadeAfter(Engine::Ref<FadeoutLifetimer> self, float wait) {
    co_await Engine::Seconds(wait);
    FadeoutLifetimer* me = self.Get();
    if (!me) co_return;
    auto* g = me->GetComponent<Engine::Graphic>();
    if (!g) co_return;
    Engine::Ref<Engine::Graphic> graphic(g);
    // A lifetime of 2 with a start time of 0.5 fades for 1.5 seconds; a negative remainder becomes
    // 0.
    const float duration = std::fmax(0.0f, me->CalculatedLifetime() - me->startFadeoutTime);
    // Holding a reference lets the tween outlast the graphic: it then reads a default colour and
    // writes nothing.
    Engine::Tweens::Fade([graphic] { return graphic ? graphic->color : Engine::Color{}; },
                         [graphic](Engine::Color c) {
                             if (graphic) graphic->color = c;
                         },
                         0.0f, duration)
        .SetEase(Engine::Ease::Linear)
        .SetTarget(g);
}
}  // namespace

void Lifetimer::OnEnable() {
    // Both ends must be near zero to skip the kill; (0, 1) still draws.
    if (std::fabs(lifetime.x) < 1e-5f && std::fabs(lifetime.y) < 1e-5f) return;
    calculatedLifetime_ = Utilities::DMath::RandomFloat(lifetime);
    Utilities::HealthSugar::Kill(&GameObject(), &GameObject(), calculatedLifetime_, false);
}

void FadeoutLifetimer::Start() {
    Engine::StartRoutine(*this, FadeAfter(Engine::Ref<FadeoutLifetimer>(this), startFadeoutTime));
}

}  // namespace Zub::Common

ENGINE_REGISTER_COMPONENT(Zub::Common::Lifetimer, Engine::Behaviour)
    .Field("lifetime", &Zub::Common::Lifetimer::lifetime);
ENGINE_REGISTER_COMPONENT(Zub::Common::FadeoutLifetimer, Zub::Common::Lifetimer)
    .Field("startFadeoutTime", &Zub::Common::FadeoutLifetimer::startFadeoutTime);
