#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/ui/Text.h"

namespace Engine {

// A label placed in the scene by its object's transform, without a canvas: it lies in the
// object's x-y plane, facing -z, anchored at the object's position by `anchor`.
class WorldText : public Behaviour {
public:
    std::string text;
    std::string font;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    // World units per font pixel: the height of a line is fontSize * characterSize.
    float characterSize = 0.1f;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    Color color = Color::White();
    // Among world-space pictures and labels, higher orders draw later (on top).
    int sortingOrder = 0;

    void SetText(std::string value) { text = std::move(value); }
};

}  // namespace Engine
