#pragma once
#include "engine/core/Application.h"
#include "engine/core/Object.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Graphic.h"

namespace Engine {

// Shows a texture as it is (a camera's render texture, for example) stretched over the rect.
class RawImage : public Graphic {
public:
    Ref<Texture> texture;
    // The part of the texture shown, as fractions of it; authored as [x, y, width, height].
    Rect uvRect{0, 0, 1, 1};

    Texture* GetTexture() const { return texture.Get(); }
    void SetTexture(Texture* t) { texture = t; }
};

}  // namespace Engine
