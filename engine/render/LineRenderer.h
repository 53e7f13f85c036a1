#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/Material.h"

namespace Engine {

// A polyline through a list of points, drawn as a ribbon whose width and colour run from the
// first point to the last.
class LineRenderer : public Behaviour {
public:
    std::vector<Vector3> positions;
    // Points are world positions; otherwise they are relative to this object's transform.
    bool useWorldSpace = true;
    // Joins the last point back to the first.
    bool loop = false;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    Ref<Material> material;

    int PositionCount() const { return static_cast<int>(positions.size()); }
    // New points start at the origin.
    void SetPositionCount(int count);
    // An index outside the points throws std::out_of_range.
    Vector3 GetPosition(int index) const;
    void SetPosition(int index, Vector3 position);
    void SetPositions(const std::vector<Vector3>& points) { positions = points; }
    void SetWidth(float width) { startWidth = endWidth = width; }
    void SetColor(Color color) { startColor = endColor = color; }

    // The points in world space, as drawn.
    std::vector<Vector3> WorldPositions() const;
    // Width and colour at a fraction (0 at the first point, 1 at the last) of the line.
    float WidthAt(float t) const;
    Color ColorAt(float t) const;
};

}  // namespace Engine
