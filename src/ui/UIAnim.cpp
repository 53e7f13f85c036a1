/*
 * Connects a button's pointer events to the two animation methods that subclasses supply. OnEnable
 * finds the button on the same object and subscribes to one pair of events; OnDisable removes the
 * subscriptions.
 */
#include "src/ui/UIAnim.h"

#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"

namespace Zub::UI {

void UIAnim::OnEnable() {
    _button = GameObject().GetComponent<DButton>();
    DButton* b = _button.Get();
    if (!b) return;
    // The pair is chosen here, so a changed eventType takes effect at the next enable.
    const bool click = eventType == UIEvent::Click;
    (click ? b->PointerDown : b->MouseEnter).AddListener([this] { Positive(); }, this);
    (click ? b->PointerUp : b->MouseExit).AddListener([this] { Negative(); }, this);
}

// Clears all four events rather than the chosen pair, so it still works if eventType changed in
// the meantime.
void UIAnim::OnDisable() {
    // A switched-off look must not keep animating, nor subscribe twice when switched on again.
    if (DButton* b = _button.Get())
        for (Engine::EventList* e : {&b->PointerDown, &b->PointerUp, &b->MouseEnter, &b->MouseExit})
            e->RemoveListeners(this);
}

}  // namespace Zub::UI

ENGINE_REGISTER_ENUM(Zub::UI::UIEvent, {"Click", Zub::UI::UIEvent::Click},
                     {"Hover", Zub::UI::UIEvent::Hover});

ENGINE_REGISTER_TYPE(Zub::UI::UIAnim, Engine::Behaviour)
    .Field("eventType", &Zub::UI::UIAnim::eventType)
    .Field("duration", &Zub::UI::UIAnim::duration)
    .Operation("Positive", &Zub::UI::UIAnim::Positive)
    .Operation("Negative", &Zub::UI::UIAnim::Negative);
