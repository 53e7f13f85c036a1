#pragma once
#include <string>

#include "engine/data/AssetDatabase.h"
#include "engine/math/Color.h"

namespace Engine {

// How a surface is drawn: a colour and the name of the shader program that draws it. Shared by
// every renderer that refers to the same asset, so changing it changes all of them.
class Material : public Asset {
public:
    Color color = Color::White();
    // Name of the shader program that draws it.
    std::string shader = "Lit";
};

}  // namespace Engine
