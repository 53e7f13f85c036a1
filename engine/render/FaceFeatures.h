#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/render/Mesh.h"

namespace Engine {

// A face mask is a blend-shape mesh whose shape names include one of these expressions (the
// names match whatever their case; "Smile" is Happy). The renderer draws its eyes, brows and
// mouth as dark marks on the primitive's front, the -z side that faces a camera looking along
// +z, the way quads, sprites and world labels face.
enum class Expression { Neutral, Angry, Happy, Sad };

std::optional<Expression> ExpressionNamed(std::string_view name);

// The features' shape in face coordinates: x to the face's right, y up, the face spanning
// -0.5..0.5 on both (a unit primitive's front).
struct FacePose {
    // Eye height as a fraction of a wide-open eye.
    float eyeOpen = 1;
    // Height of each brow's end nearest the nose and of its outer end.
    float browInner = 0.17f;
    float browOuter = 0.17f;
    // Half the mouth's width, the height of its middle, and how far its corners rise above the
    // middle (negative: they droop).
    float mouthHalfWidth = 0.12f;
    float mouthY = -0.17f;
    float mouthCurve = 0;

    // The pose of one expression at full weight; Neutral is the default pose.
    static FacePose Of(Expression expression);
};

// Each named shape pulls the neutral pose towards its expression by its weight (0..100);
// weights add up, so two half-weighted shapes meet halfway. Missing weights count as 0. Empty
// when no name is an expression: such a mesh is no face.
std::optional<FacePose> FacePoseFor(const std::vector<std::string>& shapeNames,
                                    const std::vector<float>& weights);

// The eyes, brows and mouth as triangles (three corners each) in face coordinates.
std::vector<Vector2> FaceFeatureTriangles(const FacePose& pose);

// Where a point of the face lies on a primitive's front, in the primitive's local space, and
// the surface's outward normal there. Spheres, boxes, quads, capsules and cylinders have a
// front; planes (the floor) do not.
bool FaceSurfacePoint(PrimitiveType mesh, Vector2 facePoint, Vector3& point, Vector3& normal);

}  // namespace Engine
