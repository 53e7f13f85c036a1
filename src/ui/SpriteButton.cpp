/*
 * Moves a button's face and caption between two anchored positions as the pointer goes down and
 * up. Enabling records the positions from the two layers and attaches the listeners; both handlers
 * end in Place, which applies position and background visibility together.
 */
#include "src/ui/SpriteButton.h"

#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"

namespace Zub::UI {

namespace {
Engine::Vector3 Flat(Engine::Vector2 p) { return {p.x, p.y, 0}; }
}  // namespace

void SpriteButton::OnEnable() {
    // Read on every enable, replacing the stored positions, so both layers must be at their
    // resting places by then.
    if (foreground) releasePosition = Flat(foreground->AnchoredPosition());
    if (background) pressPosition = Flat(background->AnchoredPosition());
    if (text) textRect = text->GetRectTransform();
    // Passing this as the owner lets OnDisable remove exactly these listeners.
    PointerDown.AddListener([this] { SetPressed(); }, this);
    PointerUp.AddListener([this] { SetReleased(); }, this);
}

void SpriteButton::OnDisable() {
    PointerDown.RemoveListeners(this);
    PointerUp.RemoveListeners(this);
}

void SpriteButton::SetPressed() { Place(pressPosition, false); }

void SpriteButton::SetReleased() { Place(releasePosition, true); }

// With the face at (0, 10) and the background at (0, 0), a press puts face and caption at (0, 0)
// and a release returns both to (0, 10).
void SpriteButton::Place(Engine::Vector3 position, bool backgroundActive) {
    const Engine::Vector2 anchored{position.x, position.y};
    if (foreground) foreground->SetAnchoredPosition(anchored);
    if (background) background->GameObject().SetActive(backgroundActive);
    if (textRect) textRect->SetAnchoredPosition(anchored);
}

}  // namespace Zub::UI

using Zub::UI::SpriteButton;

ENGINE_REGISTER_COMPONENT(Zub::UI::SpriteButton, Zub::UI::DButton)
    .Field("foreground", &SpriteButton::foreground)
    .Field("background", &SpriteButton::background)
    .Field("text", &SpriteButton::text)
    .Field("releasePosition", &SpriteButton::releasePosition)
    .Field("pressPosition", &SpriteButton::pressPosition)
    .Field("textRect", &SpriteButton::textRect)
    .Operation("SetPressed", &SpriteButton::SetPressed)
    .Operation("SetReleased", &SpriteButton::SetReleased);
