#pragma once
#include "engine/core/Component.h"
#include "engine/data/EventList.h"
#include "engine/ui/EventSystem.h"

namespace Zub::UI {

// A tappable interface control. Turns the pointer events on its element into five event lists
// and raises none of them while it is not interactive.
class DButton : public Engine::Behaviour,
                public Engine::IPointerClickHandler,
                public Engine::IPointerDownHandler,
                public Engine::IPointerUpHandler,
                public Engine::IPointerEnterHandler,
                public Engine::IPointerExitHandler {
public:
    Engine::EventList Clicked;
    float _disabledAlpha = 0.7f;
    // Raise Clicked when the pointer goes down instead of on the click.
    bool _clickIsPointerDown = false;
    Engine::EventList PointerDown;
    Engine::EventList PointerUp;
    Engine::EventList MouseEnter;
    Engine::EventList MouseExit;
    bool needShowAdvancedProperties = false;
    bool _isInteractive = true;

    bool IsInteractive() const { return _isInteractive; }
    // A change fades every graphic of the button at once: to 1, or to _disabledAlpha.
    void SetIsInteractive(bool value);
    void SetPointerDownAsClick() { _clickIsPointerDown = true; }

    void OnPointerClick(const Engine::PointerEventData& data) override;
    void OnPointerDown(const Engine::PointerEventData& data) override;
    void OnPointerUp(const Engine::PointerEventData& data) override;
    void OnPointerEnter(const Engine::PointerEventData& data) override;
    void OnPointerExit(const Engine::PointerEventData& data) override;
};

}  // namespace Zub::UI
