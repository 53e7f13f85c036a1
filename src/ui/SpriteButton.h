#pragma once
#include "engine/math/Vector.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/ui/DButton.h"

namespace Zub::UI {

// A two-layer button: while pressed, the face moves onto its background layer, which hides.
class SpriteButton : public DButton {
public:
    Engine::Ref<Engine::RectTransform> foreground;
    Engine::Ref<Engine::RectTransform> background;
    // Optional caption; it shares the face's anchoring and moves with it.
    Engine::Ref<Engine::Text> text;
    Engine::Vector3 releasePosition;
    Engine::Vector3 pressPosition;
    Engine::Ref<Engine::RectTransform> textRect;

    void OnEnable() override;
    void OnDisable() override;

    void SetPressed();
    void SetReleased();

private:
    void Place(Engine::Vector3 position, bool backgroundActive);
};

}  // namespace Zub::UI
