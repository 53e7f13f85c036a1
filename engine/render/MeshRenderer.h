#pragma once
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/render/Mesh.h"

namespace Engine {

// Draws one primitive with the object's transform in a flat colour, lit by the scene's light.
class MeshRenderer : public Behaviour {
public:
    PrimitiveType mesh = PrimitiveType::Box;
    Color color = Color::White();
    // Drawn without lighting (for markers and backgrounds); such a mesh neither casts nor
    // receives shadows.
    bool unlit = false;
    // Whether it throws a shadow from the scene's light, and whether shadows darken it.
    bool castShadows = true;
    bool receiveShadows = true;
};

// The scene's directional light: shines along its transform's forward axis.
class Light : public Behaviour {
public:
    Color color = Color::White();
    float intensity = 1.0f;
    Color ambient{0.35f, 0.35f, 0.4f, 1};
    // Whether the light casts shadows where the renderer draws them.
    bool shadows = true;
    // The share of the light's direct light that a shadow takes away (0 to 1).
    float shadowStrength = 0.7f;
};

}  // namespace Engine
