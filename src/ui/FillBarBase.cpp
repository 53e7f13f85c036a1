#include "src/ui/FillBarBase.h"

#include <algorithm>

#include "engine/data/Register.h"

namespace Zub::UI {

// Smoothing is per frame, not per second: a fixed share of what is left, which settles quickly
// at any frame rate the game runs at.
void FillBarBase::Update() {
    _desired = Calculate();
    Engine::Image* image = _image.Get();
    if (!image) return;
    if (_lerp < 0) {
        image->SetFillAmount(_desired);
        return;
    }
    const float fill = image->FillAmount();
    image->SetFillAmount(fill + std::min(_lerp, 1.0f) * (_desired - fill));
}

}  // namespace Zub::UI

ENGINE_REGISTER_TYPE(Zub::UI::FillBarBase, Engine::Behaviour)
    .Field("_image", &Zub::UI::FillBarBase::_image)
    .Field("_lerp", &Zub::UI::FillBarBase::_lerp);
