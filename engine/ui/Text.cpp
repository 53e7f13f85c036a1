/*
 * Registers the label component Text, its two enums and its SetText operation under string names.
 * The strings repeat the C++ identifiers, while the default values stay with the members in the
 * class. No layout or drawing happens here.
 */
#include "engine/ui/Text.h"

#include "engine/data/Register.h"

namespace Engine {

// Each pair ties one name to one constant, so a new enumerator needs its own pair here to be known
// by name.
ENGINE_REGISTER_ENUM(TextAnchor, {"UpperLeft", TextAnchor::UpperLeft},
                     {"UpperCenter", TextAnchor::UpperCenter}, {"UpperRight", TextAnchor::UpperRight},
                     {"MiddleLeft", TextAnchor::MiddleLeft}, {"MiddleCenter", TextAnchor::MiddleCenter},
                     {"MiddleRight", TextAnchor::MiddleRight}, {"LowerLeft", TextAnchor::LowerLeft},
                     {"LowerCenter", TextAnchor::LowerCenter}, {"LowerRight", TextAnchor::LowerRight});
ENGINE_REGISTER_ENUM(FontStyle, {"Normal", FontStyle::Normal}, {"Bold", FontStyle::Bold},
                     {"Italic", FontStyle::Italic}, {"BoldItalic", FontStyle::BoldItalic});

ENGINE_REGISTER_COMPONENT(Text, Graphic)
    .Field("text", &Text::text)
    .Field("font", &Text::font)
    .Field("fontSize", &Text::fontSize)
    .Field("fontStyle", &Text::fontStyle)
    .Field("alignment", &Text::alignment)
    .Field("lineSpacing", &Text::lineSpacing)
    .Field("outlineColor", &Text::outlineColor)
    .Field("outlineWidth", &Text::outlineWidth)
    .Operation("SetText", &Text::SetText);

}  // namespace Engine
