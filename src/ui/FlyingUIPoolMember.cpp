/*
 * Tracks a coin's flight and settles its pay. OnStartMove keeps the tweens and starts Arrive,
 * which waits out the flight, punches the icon and pays; a new start during a flight first closes
 * the old one.
 */
#include "src/ui/FlyingUIPoolMember.h"

#include "engine/data/Register.h"
#include "src/core/CommonGameplayFacade.h"
#include "src/progression/GameProgressionDatabase.h"
#include "src/ui/FlyingUIIcon.h"

namespace Zub {

void FlyingUIPoolMember::Pay(Gameplay::FlyingUISpawnSettings* settings) {
    // With `needMoneyChange` off the coin itself adds nothing.
    if (!settings || !settings->needMoneyChange) return;
    if (auto* db = Core::CommonGameplayFacade::_db())
        db->Money.SetValue(db->Money.Value() + static_cast<float>(settings->moneyAddPerEach));
}

void FlyingUIPoolMember::OnStartMove(Engine::TweenHandle scale, Engine::TweenHandle move, float duration,
                                     FlyingUIIcon* coinIcon, Gameplay::FlyingUISpawnSettings* settings) {
    if (_isMoving) {
        // The old arrival must be stopped before Pay is called here, or it would pay for the same
        // flight again.
        _arrival.Stop();
        _scale.Pause();
        _scale.Kill();
        _move.Pause();
        _move.Kill();
        Pay(settings);
    }
    _scale = scale;
    _move = move;
    _isMoving = true;
    _arrival =
        Engine::StartRoutine(*this, Arrive(duration, coinIcon, settings), Engine::RoutineStop::OnDestroy);
}

Engine::Routine FlyingUIPoolMember::Arrive(float duration, Engine::Ref<FlyingUIIcon> coinIcon,
                                           Engine::Ref<Gameplay::FlyingUISpawnSettings> settings) {
    co_await Engine::Seconds(duration);
    _isMoving = false;
    // The icon and the settings are read only after the wait, and a null one is skipped.
    if (FlyingUIIcon* icon = coinIcon.Get()) icon->Punch();
    Pay(settings.Get());
}

}  // namespace Zub

ENGINE_REGISTER_COMPONENT(Zub::FlyingUIPoolMember, Zub::PoolMember);
