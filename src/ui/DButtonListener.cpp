/*
 * Ties OnClick to a button's Clicked list, with `this` as the key under which the listener is
 * added and later removed.
 */
#include "src/ui/DButtonListener.h"

#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"

namespace Zub::UI {

void DButtonListener::OnEnable() {
    _button = GameObject().GetComponent<DButton>();
    if (DButton* b = _button.Get()) b->Clicked.AddListener([this] { OnClick(); }, this);
}

void DButtonListener::OnDisable() {
    if (DButton* b = _button.Get()) b->Clicked.RemoveListeners(this);
}

}  // namespace Zub::UI

ENGINE_REGISTER_TYPE(Zub::UI::DButtonListener, Zub::Core::SmartScript);
