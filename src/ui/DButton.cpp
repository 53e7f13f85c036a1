/*
 * Passes pointer events on to listeners while the control is interactive. Clicked has two possible
 * sources, the click event and the press; `_clickIsPointerDown` picks one and shuts the other, so
 * a tap does not raise it twice.
 */
#include "src/ui/DButton.h"

#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"
#include "engine/ui/Graphic.h"

namespace Zub::UI {

void DButton::SetIsInteractive(bool value) {
    // Setting the value it already has returns early, so alphas that other code changed in the
    // meantime are not overwritten.
    if (value == _isInteractive) return;
    const float alpha = value ? 1.0f : _disabledAlpha;
    for (Engine::Graphic* g : GameObject().GetComponentsInChildren<Engine::Graphic>()) g->SetAlpha(alpha);
    _isInteractive = value;
}

void DButton::OnPointerClick(const Engine::PointerEventData&) {
    // In press mode OnPointerDown has already raised Clicked for this tap, so the click that
    // follows is dropped.
    if (!_isInteractive || _clickIsPointerDown) return;
    Clicked.Invoke();
}

void DButton::OnPointerDown(const Engine::PointerEventData&) {
    if (!_isInteractive) return;
    PointerDown.Invoke();
    // In press mode the PointerDown listeners run first, then the Clicked ones, within the same
    // event.
    if (_clickIsPointerDown) Clicked.Invoke();
}

void DButton::OnPointerUp(const Engine::PointerEventData&) {
    if (_isInteractive) PointerUp.Invoke();
}

void DButton::OnPointerEnter(const Engine::PointerEventData&) {
    if (_isInteractive) MouseEnter.Invoke();
}

void DButton::OnPointerExit(const Engine::PointerEventData&) {
    if (_isInteractive) MouseExit.Invoke();
}

}  // namespace Zub::UI

using Zub::UI::DButton;

ENGINE_REGISTER_COMPONENT(Zub::UI::DButton, Engine::Behaviour)
    .Field("Clicked", &DButton::Clicked)
    .Field("_disabledAlpha", &DButton::_disabledAlpha)
    .Field("_clickIsPointerDown", &DButton::_clickIsPointerDown)
    .Field("PointerDown", &DButton::PointerDown)
    .Field("PointerUp", &DButton::PointerUp)
    .Field("MouseEnter", &DButton::MouseEnter)
    .Field("MouseExit", &DButton::MouseExit)
    .Field("needShowAdvancedProperties", &DButton::needShowAdvancedProperties)
    .Field("_isInteractive", &DButton::_isInteractive)
    .Operation("SetIsInteractive", &DButton::SetIsInteractive)
    .Operation("SetPointerDownAsClick", &DButton::SetPointerDownAsClick);
