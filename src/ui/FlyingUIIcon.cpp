/*
 * Bounces an icon from the scale recorded in Awake.
 */
#include "src/ui/FlyingUIIcon.h"

#include "engine/data/Register.h"
#include "src/animation/TweenSugar.h"

namespace Zub {

void FlyingUIIcon::Awake() { _originalScale = GetTransform().LocalScale(); }

void FlyingUIIcon::Punch() {
    _punch.Pause();
    _punch.Kill();
    // A killed punch can leave the scale mid-bounce; without this reset the next one would start
    // from there.
    GetTransform().SetLocalScale(_originalScale);
    _punch = Utilities::TweenSugar::PunchUI(&GetTransform());
}

}  // namespace Zub

ENGINE_REGISTER_COMPONENT(Zub::FlyingUIIcon, Zub::Core::SmartScript)
    .Operation("Punch", &Zub::FlyingUIIcon::Punch);
