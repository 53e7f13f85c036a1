/*
 * Draws a tracked count as filled and empty dots. Enabling the view collects the dots, takes the
 * value from the subclass, subscribes and draws once; after that each change goes through Redraw
 * until the view is disabled.
 */
#include "src/ui/DotView.h"

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "src/animation/TweenSugar.h"
#include "src/utilities/AppOf.h"

namespace Zub::UI {

// Holds the clock reading at start, not an elapsed time.
void Dot::Start() { _timeSinceStart = static_cast<float>(Zub::Utilities::AppOf(*this).Time()); }

void Dot::SetIsFilled(bool filled) {
    Engine::SceneObject* shown = filled ? _onBody.Get() : _offBody.Get();
    Engine::SceneObject* hidden = filled ? _offBody.Get() : _onBody.Get();
    if (shown) shown->SetActive(true);
    if (hidden) hidden->SetActive(false);
    // With a start at 2.0, a set at 2.05 only swaps the looks, while one at 2.2 also punches.
    if (shown && Zub::Utilities::AppOf(*this).Time() - _timeSinceStart >= 0.1)
        Utilities::TweenSugar::PunchUI(&shown->GetTransform());
}

void DotView::OnEnable() {
    _dots.clear();
    for (Dot* d : GameObject().GetComponentsInChildren<Dot>()) _dots.emplace_back(d);
    _trackable = Trackable();
    if (!_trackable) return;
    _subscription = _trackable->Changed.Subscribe([this](int count) { Redraw(count); });
    Redraw(_trackable->Value());
}

void DotView::OnDisable() {
    if (_trackable && _subscription) _trackable->Changed.Unsubscribe(_subscription);
    _subscription = 0;
}

void DotView::Redraw(int count) {
    // All dots are emptied before the first `count` are filled: 3 of five leaves two empty, and
    // zero or less leaves the whole row empty.
    for (auto& d : _dots)
        if (Dot* dot = d.Get()) dot->SetIsFilled(false);
    for (size_t i = 0; i < _dots.size() && static_cast<int>(i) < count; ++i)
        if (Dot* dot = _dots[i].Get()) dot->SetIsFilled(true);
}

}  // namespace Zub::UI

ENGINE_REGISTER_COMPONENT(Zub::UI::Dot, Engine::Behaviour)
    .Field("_onBody", &Zub::UI::Dot::_onBody)
    .Field("_offBody", &Zub::UI::Dot::_offBody);
ENGINE_REGISTER_TYPE(Zub::UI::DotView, Engine::Behaviour).Field("_dots", &Zub::UI::DotView::_dots);
