#pragma once
#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace Engine {

// A finishing pass over what the screen cameras draw, before the interface goes on top: colour
// grading (exposure, a colour filter, contrast, saturation) and a vignette. It may sit on any
// active object, so that a level template can bring its own; with several enabled, the one that
// joined the scene last decides. With the defaults the picture stays as it is.
class PostProcessLayer : public Behaviour {
public:
    // In stops: +1 doubles the light, -1 halves it.
    float exposure = 0;
    // Multiplies every pixel.
    Color colorFilter = Color::White();
    // 1 keeps the contrast; above 1 spreads the tones away from middle grey.
    float contrast = 1;
    // 0 grey, 1 as drawn, above 1 more vivid.
    float saturation = 1;
    // How far the corners go towards the vignette's colour, 0 to 1.
    float vignette = 0;
    Color vignetteColor{0, 0, 0, 1};
    // The width of the vignette's soft edge, 0 to 1.
    float vignetteSmoothness = 0.5f;
};

}  // namespace Engine
