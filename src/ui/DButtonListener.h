#pragma once
#include "engine/core/Object.h"
#include "src/core/SmartScript.h"
#include "src/ui/DButton.h"

namespace Zub::UI {

// Reacts to the clicks of the DButton on its own object; subscribed only while enabled.
class DButtonListener : public Core::SmartScript {
public:
    void OnEnable() override;
    void OnDisable() override;
    virtual void OnClick() = 0;

protected:
    DButton* Button() const { return _button.Get(); }

private:
    Engine::Ref<DButton> _button;
};

}  // namespace Zub::UI
