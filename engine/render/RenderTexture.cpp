/*
 * Registers Texture's width and height, and RenderTexture's depth on top of them.
 */
#include "engine/render/RenderTexture.h"

#include "engine/data/Register.h"

namespace Engine {

ENGINE_REGISTER_TYPE(Texture, Asset).Field("width", &Texture::width).Field("height", &Texture::height);
ENGINE_REGISTER_ASSET(RenderTexture, Texture).Field("depth", &RenderTexture::depth);

}  // namespace Engine
