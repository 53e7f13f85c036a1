/*
 * Two trigger-volume behaviours that ignore everything except a Player: one sets its target's
 * active state on every entry, the other counts entries and fires its event list.
 */
#include "src/gameplay/PlayerZones.h"

#include "engine/data/Register.h"
#include "engine/physics/Collider.h"
#include "src/ai/Unit.h"
#include "src/utilities/GameplaySugar.h"

namespace Zub {

void SetActivityOnPlayerEnter::OnTriggerEnter(Engine::Collider& other) {
    if (!Utilities::GameplaySugar::Is<Player>(&other)) return;
    if (Engine::SceneObject* t = _target.Get()) t->SetActive(_activityStateOnPlayerEnter);
}

void DoActionOnPlayerEnter::OnTriggerEnter(Engine::Collider& other) {
    if (!Utilities::GameplaySugar::Is<Player>(&other)) return;
    if (_once && _playerEntersCount > 0) return;
    // Counted before the calls run, so under _once an entry caused by the action itself already
    // sees 1 and stops; the count then stays at 1.
    ++_playerEntersCount;
    _action.Invoke();
}

}  // namespace Zub

ENGINE_REGISTER_COMPONENT(Zub::SetActivityOnPlayerEnter, Engine::Behaviour)
    .Field("_activityStateOnPlayerEnter", &Zub::SetActivityOnPlayerEnter::_activityStateOnPlayerEnter)
    .Field("_target", &Zub::SetActivityOnPlayerEnter::_target);
ENGINE_REGISTER_COMPONENT(Zub::DoActionOnPlayerEnter, Engine::Behaviour)
    .Field("_action", &Zub::DoActionOnPlayerEnter::_action)
    .Field("_once", &Zub::DoActionOnPlayerEnter::_once);
