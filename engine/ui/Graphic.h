#pragma once
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace Engine {

class Canvas;
class RectTransform;

// Something an interface draws in its rect node: a picture, a texture, a label. Its colour
// tints what it shows, and the colour's alpha fades it. Graphics with raycastTarget take
// pointer hits; the others let them through to what lies below.
class Graphic : public Behaviour {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    float Alpha() const { return color.a; }
    void SetAlpha(float alpha) { color.a = alpha; }

    // Null when the object's transform is a plain one.
    RectTransform* GetRectTransform() const;
    // The nearest canvas on the object or above it.
    Canvas* GetCanvas() const;

    // Whether a point of the rect (local space, pivot at the origin) takes a hit. The rect test
    // is already passed; shapes that leave parts of their rect empty refine it.
    virtual bool IsRaycastLocationValid(Vector2 localPoint) const;

    // Where a ray meets this graphic, with the distance along the ray; see
    // RectTransform::LocalPointOnPlane for bothWays.
    bool Raycast(Vector3 origin, Vector3 direction, bool bothWays, Vector3& hit, float& distance) const;
};

}  // namespace Engine
