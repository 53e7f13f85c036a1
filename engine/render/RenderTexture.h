#pragma once
#include "engine/data/AssetDatabase.h"

namespace Engine {

// Pixels that something can be drawn with: a picture or a camera's output.
class Texture : public Asset {
public:
    int width = 0;
    int height = 0;
};

// A texture a camera draws into instead of the screen. Headless builds keep only its size.
class RenderTexture : public Texture {
public:
    RenderTexture() = default;
    RenderTexture(int w, int h, int depthBits = 24) {
        width = w;
        height = h;
        depth = depthBits;
    }

    // Bits of the depth buffer that comes with it; 0 for colour only.
    int depth = 24;
};

}  // namespace Engine
