#pragma once
#include <string>

#include "engine/ui/Graphic.h"

namespace Engine {

// Where text sits in its box.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

enum class FontStyle { Normal, Bold, Italic, BoldItalic };

// A label drawn in its rect node, in the graphic's colour. On a world-space canvas it is a label
// in the scene; see WorldText for labels without a canvas.
class Text : public Graphic {
public:
    std::string text;
    // Font file in the assets folder; the engine's default font when empty.
    std::string font;
    // Pixels (canvas units) per line of type.
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;
    // Drawn around the letters, so the label reads on any background; none while transparent.
    Color outlineColor{0, 0, 0, 0};
    // Canvas units.
    float outlineWidth = 2;

    void SetText(std::string value) { text = std::move(value); }
};

}  // namespace Engine
