#pragma once
#include "engine/math/Vector.h"
#include "engine/ui/Image.h"

namespace Engine {

// An image with rounded corners. The four radii, in rect units, are read and written together:
// x top-left, y top-right, z bottom-right, w bottom-left.
class RoundedImage : public Image {
public:
    Vector4 CornerRadii() const { return radii_; }
    // Negative radii count as square corners.
    void SetCornerRadii(Vector4 radii);
    void SetCornerRadius(float radius) { SetCornerRadii({radius, radius, radius, radius}); }

    // The radii as drawn: scaled down together where two corners on one side would overlap.
    Vector4 EffectiveCornerRadii() const;

    // Points cut away by a rounded corner take no hit.
    bool IsRaycastLocationValid(Vector2 localPoint) const override;

private:
    Vector4 radii_{};
};

}  // namespace Engine
