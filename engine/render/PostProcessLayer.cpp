/*
 * Registers the finishing pass's settings by name. Each Range belongs to the Field just before it:
 * exposure runs from -10 to 10, vignette from 0 to 1, and the two colours have no limits.
 */
#include "engine/render/PostProcessLayer.h"

#include "engine/data/Register.h"

ENGINE_REGISTER_COMPONENT(Engine::PostProcessLayer, Engine::Behaviour)
    .Field("exposure", &Engine::PostProcessLayer::exposure)
    .Range(-10, 10)
    .Field("colorFilter", &Engine::PostProcessLayer::colorFilter)
    .Field("contrast", &Engine::PostProcessLayer::contrast)
    .Range(0, 10)
    .Field("saturation", &Engine::PostProcessLayer::saturation)
    .Range(0, 10)
    .Field("vignette", &Engine::PostProcessLayer::vignette)
    .Range(0, 1)
    .Field("vignetteColor", &Engine::PostProcessLayer::vignetteColor)
    .Field("vignetteSmoothness", &Engine::PostProcessLayer::vignetteSmoothness)
    .Range(0, 1);
