#include "src/tools/TweenCheck.h"

#include "engine/data/Register.h"
#include "src/animation/DAnimation.h"
#include "src/utilities/DInput.h"

namespace Zub {

void TweenCheck::OnEnable() {
    // A handler that does nothing: the bench shows that listeners on Tick cost the animation nothing.
    if (Animations::DAnimation* positive = _positive.Get()) tick_ = positive->Tick.Connect([] {});
}

void TweenCheck::OnDisable() { tick_ = {}; }

void TweenCheck::Update() {
    auto replay = [this](Engine::Ref<Animations::DAnimation>& which) {
        if (auto* p = _positive.Get()) p->Kill();
        if (auto* n = _negative.Get()) n->Kill();
        if (auto* a = which.Get()) a->Restart();
    };
    if (Utilities::DInput::IsUpPressed()) replay(_positive);
    if (Utilities::DInput::IsDownPressed()) replay(_negative);
}

}  // namespace Zub

ENGINE_REGISTER_COMPONENT(Zub::TweenCheck, Zub::Core::SmartScript)
    .Field("_positive", &Zub::TweenCheck::_positive)
    .Field("_negative", &Zub::TweenCheck::_negative);
