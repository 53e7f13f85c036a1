#include "src/match/FillBarWithValue.h"

#include <cmath>

#include "engine/data/Register.h"
#include "src/core/CommonGameplayFacade.h"
#include "src/match/EnemyFightSystem.h"

namespace Zub {

void FillBarWithValue::Start() {
    referee_ = Core::CommonGameplayFacade::_enemyFightSystem();
    // Plain capture: the handler goes again in OnDestroy.
    if (EnemyFightSystem* referee = referee_.Get())
        subscription_ = referee->CountdownStarted.Subscribe([this] { UpdateMaxValue(); });
}

void FillBarWithValue::OnDestroy() {
    if (EnemyFightSystem* referee = referee_.Get(); referee && subscription_)
        referee->CountdownStarted.Unsubscribe(subscription_);
}

void FillBarWithValue::UpdateMaxValue() {
    if (EnemyFightSystem* referee = Core::CommonGameplayFacade::_enemyFightSystem())
        max = referee->countdownTimer;
}

float FillBarWithValue::Calculate() {
    // Before the first countdown there is no range; the bar is empty rather than undefined.
    if (max == min) return 0;
    return std::fabs((value - min) / (max - min) - 1);
}

}  // namespace Zub

ENGINE_REGISTER_COMPONENT(Zub::FillBarWithValue, Zub::UI::FillBarBase)
    .Field("min", &Zub::FillBarWithValue::min)
    .Field("max", &Zub::FillBarWithValue::max)
    .Field("value", &Zub::FillBarWithValue::value)
    .Operation("UpdateMaxValue", &Zub::FillBarWithValue::UpdateMaxValue);
