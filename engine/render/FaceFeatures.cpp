/*
 * Turns blend-shape names and weights into a drawable face in three steps. FacePoseFor mixes the
 * named expressions into one pose, FaceFeatureTriangles builds flat triangles for that pose in
 * face coordinates, and FaceSurfacePoint places a face point on the front of a primitive. The
 * steps share no state, and the face coordinates fit a primitive of size 1 centred on its origin.
 */
#include "engine/render/FaceFeatures.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace Engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// The layout every pose shares: eyes either side of the middle, brows above them.
constexpr float kEyeX = 0.13f, kEyeY = 0.05f, kEyeHalfWidth = 0.045f, kEyeHalfHeight = 0.06f;
constexpr float kBrowInnerX = 0.065f, kBrowOuterX = 0.21f, kBrowThickness = 0.04f;
constexpr float kMouthThickness = 0.04f;

// Sizes are compared first because std::equal reads as many characters from b as a has. The casts
// matter too: std::tolower is undefined for negative char values other than EOF.
bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Appends a fan of separate triangles around the centre, three points per side, so the default 20
// sides add 60 points.
void Ellipse(std::vector<Vector2>& out, Vector2 centre, float rx, float ry, int sides = 20) {
    for (int i = 0; i < sides; ++i) {
        float a0 = 2 * kPi * i / sides, a1 = 2 * kPi * (i + 1) / sides;
        out.push_back(centre);
        out.push_back(centre + Vector2{std::cos(a0) * rx, std::sin(a0) * ry});
        out.push_back(centre + Vector2{std::cos(a1) * rx, std::sin(a1) * ry});
    }
}

// A thick line through the points with round ends, so strokes read as drawn marks.
void Stroke(std::vector<Vector2>& out, const std::vector<Vector2>& points, float thickness) {
    float h = thickness * 0.5f;
    auto side = [&](size_t i) {
        // The direction runs from the previous point to the next, or along the single neighbouring
        // piece at an end. Both quads that meet at a point thus get the same offset and join
        // without a gap.
        Vector2 d = points[std::min(i + 1, points.size() - 1)] - points[i > 0 ? i - 1 : 0];
        float len = d.Magnitude();
        // The direction turned a quarter turn and scaled to half the thickness. Coinciding
        // neighbours have no direction, so a vertical offset stands in and avoids dividing by
        // zero.
        return len > 0 ? Vector2{-d.y / len * h, d.x / len * h} : Vector2{0, h};
    };
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        Vector2 s0 = side(i), s1 = side(i + 1);
        // Each piece is a quad, cut along a-c into two triangles.
        Vector2 a = points[i] - s0, b = points[i] + s0, c = points[i + 1] + s1, d = points[i + 1] - s1;
        for (Vector2 p : {a, b, c, a, c, d}) out.push_back(p);
    }
    // The caps read the first and last point, so the list must not be empty.
    Ellipse(out, points.front(), h, h, 10);
    Ellipse(out, points.back(), h, h, 10);
}

// Gives pieces + 1 points with both ends included; pieces must be above 0, as it is the divisor.
std::vector<Vector2> Segment(Vector2 from, Vector2 to, int pieces) {
    std::vector<Vector2> points;
    for (int i = 0; i <= pieces; ++i) points.push_back(Vector2::Lerp(from, to, float(i) / pieces));
    return points;
}

}  // namespace

std::optional<Expression> ExpressionNamed(std::string_view name) {
    if (SameLetters(name, "Neutral")) return Expression::Neutral;
    if (SameLetters(name, "Angry")) return Expression::Angry;
    if (SameLetters(name, "Happy") || SameLetters(name, "Smile")) return Expression::Happy;
    if (SameLetters(name, "Sad")) return Expression::Sad;
    return std::nullopt;
}

FacePose FacePose::Of(Expression expression) {
    FacePose p;
    switch (expression) {
        case Expression::Neutral:
            break;
        case Expression::Angry:
            // Brows pulled down towards the nose, eyes narrowed, mouth pressed flat.
            p.eyeOpen = 0.7f;
            p.browInner = 0.105f;
            p.browOuter = 0.215f;
            p.mouthHalfWidth = 0.11f;
            p.mouthY = -0.19f;
            p.mouthCurve = -0.03f;
            break;
        case Expression::Happy:
            p.eyeOpen = 0.8f;
            p.browInner = p.browOuter = 0.19f;
            p.mouthHalfWidth = 0.15f;
            p.mouthY = -0.2f;
            p.mouthCurve = 0.07f;
            break;
        case Expression::Sad:
            // Brows raised in the middle, mouth corners down.
            p.eyeOpen = 0.85f;
            p.browInner = 0.23f;
            p.browOuter = 0.15f;
            p.mouthHalfWidth = 0.11f;
            p.mouthY = -0.15f;
            p.mouthCurve = -0.06f;
            break;
    }
    return p;
}

std::optional<FacePose> FacePoseFor(const std::vector<std::string>& shapeNames,
                                    const std::vector<float>& weights) {
    const FacePose neutral;
    FacePose pose;
    bool isFace = false;
    for (size_t i = 0; i < shapeNames.size(); ++i) {
        std::optional<Expression> e = ExpressionNamed(shapeNames[i]);
        if (!e) continue;
        // Set by the name alone, so a face whose weights are all 0 still gets the neutral pose
        // instead of no pose.
        isFace = true;
        float w = i < weights.size() ? std::clamp(weights[i], 0.0f, 100.0f) / 100.0f : 0.0f;
        FacePose target = FacePose::Of(*e);
        // Adds the weighted difference from neutral, so the order of the shapes hardly matters.
        // Angry at 50 moves the eyes from 1 to 0.85, and Happy at 50 takes them on to 0.75.
        pose.eyeOpen += (target.eyeOpen - neutral.eyeOpen) * w;
        pose.browInner += (target.browInner - neutral.browInner) * w;
        pose.browOuter += (target.browOuter - neutral.browOuter) * w;
        pose.mouthHalfWidth += (target.mouthHalfWidth - neutral.mouthHalfWidth) * w;
        pose.mouthY += (target.mouthY - neutral.mouthY) * w;
        pose.mouthCurve += (target.mouthCurve - neutral.mouthCurve) * w;
    }
    if (!isFace) return std::nullopt;
    // Several full-weight shapes together must still leave a face, not features off its edge.
    pose.eyeOpen = std::clamp(pose.eyeOpen, 0.1f, 1.4f);
    pose.browInner = std::clamp(pose.browInner, 0.1f, 0.3f);
    pose.browOuter = std::clamp(pose.browOuter, 0.1f, 0.3f);
    pose.mouthHalfWidth = std::clamp(pose.mouthHalfWidth, 0.04f, 0.2f);
    pose.mouthY = std::clamp(pose.mouthY, -0.3f, -0.1f);
    // For example, "Happy" and "Smile" both at 100 add up to a curve of 0.14, which is cut to 0.1.
    pose.mouthCurve = std::clamp(pose.mouthCurve, -0.1f, 0.1f);
    return pose;
}

std::vector<Vector2> FaceFeatureTriangles(const FacePose& pose) {
    std::vector<Vector2> out;
    // The sign mirrors one eye and brow to the other side. Brows run from the nose outwards on
    // both sides, so browInner stays at the nose.
    for (float side : {-1.0f, 1.0f}) {
        Ellipse(out, {side * kEyeX, kEyeY}, kEyeHalfWidth, kEyeHalfHeight * pose.eyeOpen);
        Stroke(out, Segment({side * kBrowInnerX, pose.browInner}, {side * kBrowOuterX, pose.browOuter}, 4),
               kBrowThickness);
    }
    std::vector<Vector2> mouth;
    const int pieces = 16;
    for (int i = 0; i <= pieces; ++i) {
        // t runs from -1 to 1 across the mouth, and its square lifts both corners equally. Happy
        // has its middle at -0.2 and its corners at -0.2 + 0.07 = -0.13.
        float t = 2.0f * i / pieces - 1;
        mouth.push_back({t * pose.mouthHalfWidth, pose.mouthY + pose.mouthCurve * t * t});
    }
    Stroke(out, mouth, kMouthThickness);
    return out;
}

// When the result is false, point and normal are left as they were, so callers must check it
// before using them.
bool FaceSurfacePoint(PrimitiveType mesh, Vector2 p, Vector3& point, Vector3& normal) {
    const float r = 0.5f;
    switch (mesh) {
        case PrimitiveType::Sphere: {
            // Marks near the rim would wrap round to the back; keep them just on the front.
            float d = p.Magnitude(), limit = r * 0.98f;
            // Pulls the point in along its own radius: (0.6, 0) becomes (0.49, 0), where z is
            // about -0.1.
            if (d > limit) p = p * (limit / d);
            float z = -std::sqrt(std::max(0.0f, r * r - p.x * p.x - p.y * p.y));
            point = {p.x, p.y, z};
            // The sphere is centred on the origin, so dividing by the radius gives a unit normal.
            normal = point / r;
            return true;
        }
        case PrimitiveType::Capsule:
        case PrimitiveType::Cylinder: {
            // Only x bends round the side, so y passes through unchanged and the normal has no y
            // part.
            float x = std::clamp(p.x, -r * 0.98f, r * 0.98f);
            float z = -std::sqrt(std::max(0.0f, r * r - x * x));
            point = {x, p.y, z};
            normal = Vector3{x, 0, z} / r;
            return true;
        }
        case PrimitiveType::Box:
            point = {p.x, p.y, -0.5f};
            normal = Vector3::Back();
            return true;
        case PrimitiveType::Quad:
            point = {p.x, p.y, 0};
            normal = Vector3::Back();
            return true;
        case PrimitiveType::Plane:
            return false;
    }
    return false;
}

}  // namespace Engine
