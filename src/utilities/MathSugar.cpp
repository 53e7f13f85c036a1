/*
 * Averages positions, measures angles and turns transforms towards a point. The methods work from
 * their arguments alone. The averages and Angle360 answer zero where there is no real result, such
 * as an empty list or a point lying on the centre, and the LookAtOnlyY overloads change `origin`
 * in place.
 */
#include "src/utilities/MathSugar.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

namespace Zub::Utilities {

Engine::Vector3 MathSugar::AveragePosition(const std::vector<Engine::Transform*>& transforms) {
    Engine::Vector3 sum;
    int n = 0;
    for (Engine::Transform* t : transforms)
        if (t) {
            sum += t->Position();
            // Null entries enter neither sum nor count, so {A, null, B} gives the midpoint of A
            // and B.
            ++n;
        }
    return n ? sum / static_cast<float>(n) : Engine::Vector3{};
}

Engine::Vector3 MathSugar::Average(const std::vector<Engine::Vector3>& vectors) {
    Engine::Vector3 sum;
    for (const auto& v : vectors) sum += v;
    return vectors.empty() ? Engine::Vector3{} : sum / static_cast<float>(vectors.size());
}

float MathSugar::Angle360(Engine::Vector2 p1, Engine::Vector2 p2, Engine::Vector2 o) {
    const Engine::Vector2 a = p1 - o;
    const Engine::Vector2 b = p2 - o;
    if (a.SqrMagnitude() == 0 || b.SqrMagnitude() == 0) return 0;
    // The sign of the cross product tells the turning direction: around (0, 0), from (1, 0) to (0,
    // 1) gives 90, and the reverse gives -90, which becomes 270.
    const double cross = static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x;
    const double dot = static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y;
    double degrees = std::atan2(cross, dot) * 180.0 / 3.14159265358979323846;
    if (degrees < 0) degrees += 360.0;
    auto result = static_cast<float>(degrees);
    // A hair below zero can round up to exactly 360 in single precision.
    return result >= 360.0f ? 0.0f : result;
}

Engine::Vector3 MathSugar::AngleToVector(Engine::Vector3 angle, const Engine::Transform& t) {
    return Engine::Quaternion::Euler(angle) * t.Forward();
}

void MathSugar::LookAtOnlyY(Engine::Transform& origin, const Engine::Transform& target, float offsetY) {
    Engine::Vector3 p = target.Position();
    // Borrowing the origin's own height keeps the look direction level, so it does not tilt.
    p.y = origin.Position().y;
    origin.LookAt(p);
    // Must follow LookAt, which would overwrite an earlier turn.
    origin.Rotate({0, offsetY, 0}, Engine::Space::World);
}

void MathSugar::LookAtOnlyY(Engine::Transform& origin, Engine::Vector3 point,
                            std::optional<Engine::Vector3> axis) {
    point.y = origin.Position().y;
    origin.LookAt(point, axis.value_or(Engine::Vector3::Up()));
}

}  // namespace Zub::Utilities
