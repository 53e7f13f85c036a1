/*
 * Follows the referee's countdown on screen. OnEnable finds the referee and ties its two countdown
 * events to Show and Hide, and Update copies the remaining time into the bar while the body is
 * active. If there is no referee at that moment nothing is subscribed until the component is
 * enabled again.
 */
#include "src/match/BarCountdown.h"

#include "engine/data/Register.h"
#include "src/core/CommonGameplayFacade.h"
#include "src/match/EnemyFightSystem.h"
#include "src/utilities/GameplaySugar.h"

namespace Zub {

void BarCountdown::OnEnable() {
    referee_ = Core::CommonGameplayFacade::_enemyFightSystem();
    EnemyFightSystem* referee = referee_.Get();
    if (!referee) return;
    started_ = referee->CountdownStarted.Subscribe([this] { Show(); });
    finished_ = referee->CountdownFinished.Subscribe([this] { Hide(); });
}

void BarCountdown::OnDisable() {
    // Uses the referee remembered by OnEnable instead of asking the facade again, because the ids
    // belong to the one that issued them.
    if (EnemyFightSystem* referee = referee_.Get()) {
        referee->CountdownStarted.Unsubscribe(started_);
        referee->CountdownFinished.Unsubscribe(finished_);
    }
    referee_.Reset();
}

void BarCountdown::Update() {
    Engine::SceneObject* body = _body.Get();
    FillBarWithValue* bar = _fillBar.Get();
    if (!body || !body->ActiveSelf() || !bar) return;
    if (EnemyFightSystem* referee = Core::CommonGameplayFacade::_enemyFightSystem())
        bar->value = referee->countdownTimer;
}

void BarCountdown::Show() { Utilities::GameplaySugar::On(_body.Get()); }

void BarCountdown::Hide() { Utilities::GameplaySugar::Off(_body.Get()); }

}  // namespace Zub

ENGINE_REGISTER_COMPONENT(Zub::BarCountdown, Zub::Core::SmartScript)
    .Field("_body", &Zub::BarCountdown::_body)
    .Field("_fillBar", &Zub::BarCountdown::_fillBar)
    .Operation("Show", &Zub::BarCountdown::Show)
    .Operation("Hide", &Zub::BarCountdown::Hide);
