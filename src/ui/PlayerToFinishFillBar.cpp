/*
 * Measures level progress for a fill bar: Start looks up both ends once and records the starting
 * z, and Calculate compares the current positions with it.
 */
#include "src/ui/PlayerToFinishFillBar.h"

#include "engine/core/Scene.h"
#include "engine/data/Register.h"
#include "src/utilities/MathSugar.h"

namespace Zub::UI {

void PlayerToFinishFillBar::Start() {
    _player = GetScene().FindFirst<Player>();
    _finish = GetScene().FindFirst<Finish>();
    if (Player* p = _player.Get()) _startZ = p->GetTransform().Position().z;
}

// The fraction of the way from the player's starting z to the finish's z.
float PlayerToFinishFillBar::Calculate() {
    Player* player = _player.Get();
    Finish* finish = _finish.Get();
    if (!player || !finish) return 0;
    const float p = player->GetTransform().Position().z;
    const float f = finish->GetTransform().Position().z;
    // Avoids a division by zero; a finish level with the start counts as reached.
    if (f == _startZ) return 1;
    // The signs cancel, so either direction works: start 10, finish -10 and player 5 give -5 / -20
    // = 0.25.
    return Utilities::MathSugar::Clamp((p - _startZ) / (f - _startZ), 0.0f, 1.0f);
}

}  // namespace Zub::UI

ENGINE_REGISTER_COMPONENT(Zub::UI::PlayerToFinishFillBar, Zub::UI::FillBarBase);
