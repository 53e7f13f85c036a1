#include "src/ui/SizeUIAnim.h"

#include "engine/data/Register.h"
#include "engine/tween/Tweens.h"

namespace Zub::UI {

void SizeUIAnim::Positive() { ScaleTo(to); }

void SizeUIAnim::Negative() { ScaleTo(from); }

void SizeUIAnim::ScaleTo(float value) {
    // Not killed by the next press: a quick release starts the way back and the later tween wins.
    Engine::Tweens::Scale(GetTransform(), value, duration).SetRelative(_isRelative);
}

}  // namespace Zub::UI

using Zub::UI::SizeUIAnim;

ENGINE_REGISTER_COMPONENT(Zub::UI::SizeUIAnim, Zub::UI::UIAnim)
    .Field("from", &SizeUIAnim::from)
    .Field("to", &SizeUIAnim::to)
    .Field("_isRelative", &SizeUIAnim::_isRelative);
