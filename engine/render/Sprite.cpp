/*
 * Registers Sprite as an asset and binds the names of its four fields to members.
 */
#include "engine/render/Sprite.h"

#include "engine/data/Register.h"

namespace Engine {

ENGINE_REGISTER_ASSET(Sprite, Asset)
    .Field("texture", &Sprite::texture)
    .Field("size", &Sprite::size)
    .Field("pixelsPerUnit", &Sprite::pixelsPerUnit)
    .Field("pivot", &Sprite::pivot);

}  // namespace Engine
