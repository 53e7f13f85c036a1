/*
 * Holds a line's points, widths and colours and answers questions about them by index or by the
 * fraction t along the line. Points stay in the space they were given in, and WorldPositions
 * converts them when asked.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/Transform.h"
#include "engine/data/Register.h"

namespace Engine {

// A negative count empties the line; without the max, the cast would turn it into a huge size.
void LineRenderer::SetPositionCount(int count) { positions.resize(static_cast<size_t>(std::max(count, 0))); }

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= PositionCount())
        throw std::out_of_range("line point " + std::to_string(index) + " of " +
                                std::to_string(PositionCount()));
    return positions[static_cast<size_t>(index)];
}

void LineRenderer::SetPosition(int index, Vector3 position) {
    if (index < 0 || index >= PositionCount())
        throw std::out_of_range("line point " + std::to_string(index) + " of " +
                                std::to_string(PositionCount()));
    positions[static_cast<size_t>(index)] = position;
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
    if (useWorldSpace) return positions;
    std::vector<Vector3> out;
    out.reserve(positions.size());
    // Converted on each call, so a local-space line follows its object as it moves.
    for (const auto& p : positions) out.push_back(GetTransform().TransformPoint(p));
    return out;
}

float LineRenderer::WidthAt(float t) const {
    // Beyond the ends the end widths hold. From 0.2 to 0.6, t = 0.25 gives 0.3.
    t = std::clamp(t, 0.0f, 1.0f);
    return startWidth + (endWidth - startWidth) * t;
}

// Unlike in WidthAt, t is passed on as it is, so Color::Lerp decides what lies outside 0..1.
Color LineRenderer::ColorAt(float t) const { return Color::Lerp(startColor, endColor, t); }

ENGINE_REGISTER_COMPONENT(Engine::LineRenderer, Engine::Behaviour)
    .Field("positions", &LineRenderer::positions)
    .Field("useWorldSpace", &LineRenderer::useWorldSpace)
    .Field("loop", &LineRenderer::loop)
    .Field("startWidth", &LineRenderer::startWidth)
    .Field("endWidth", &LineRenderer::endWidth)
    .Field("startColor", &LineRenderer::startColor)
    .Field("endColor", &LineRenderer::endColor)
    .Field("material", &LineRenderer::material);

}  // namespace Engine
