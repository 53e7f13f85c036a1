#pragma once
#include <string>

#include "engine/data/AssetDatabase.h"
#include "engine/math/Vector.h"

namespace Engine {

// A picture cut from a texture file, with the scale at which it shows in the world.
class Sprite : public Asset {
public:
    // Image file in the assets folder.
    std::string texture;
    // Size of the picture in texture pixels.
    Vector2 size{100, 100};
    // Texture pixels per world unit.
    float pixelsPerUnit = 100;
    // The point of the picture (as fractions of its size) that sits on the object's position.
    Vector2 pivot{0.5f, 0.5f};

    // Size in world units at scale 1.
    Vector2 WorldSize() const { return pixelsPerUnit > 0 ? size / pixelsPerUnit : Vector2{}; }
};

}  // namespace Engine
