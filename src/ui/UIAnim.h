#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "src/ui/DButton.h"
#include "src/ui/UIEvent.h"

namespace Zub::UI {

// A pressed or hovered look for the DButton on the same object: Positive while the pointer is
// down on it (or over it), Negative when it is released (or leaves).
class UIAnim : public Engine::Behaviour {
public:
    UIEvent eventType = UIEvent::Click;
    float duration = 0.2f;

    virtual void Positive() = 0;
    virtual void Negative() = 0;

    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Ref<DButton> _button;
};

}  // namespace Zub::UI
