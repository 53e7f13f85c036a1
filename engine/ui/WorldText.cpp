/*
 * Registers WorldText, its fields and its SetText operation by name, with Behaviour rather than
 * Graphic as the base; its style and anchor fields use the enums registered alongside Text.
 */
#include "engine/ui/WorldText.h"

#include "engine/data/Register.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(WorldText, Behaviour)
    .Field("text", &WorldText::text)
    .Field("font", &WorldText::font)
    .Field("fontSize", &WorldText::fontSize)
    .Field("fontStyle", &WorldText::fontStyle)
    .Field("characterSize", &WorldText::characterSize)
    .Field("anchor", &WorldText::anchor)
    .Field("alignment", &WorldText::alignment)
    .Field("color", &WorldText::color)
    .Field("sortingOrder", &WorldText::sortingOrder)
    .Operation("SetText", &WorldText::SetText);

}  // namespace Engine
