#include "engine/math/Quaternion.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {
// The decompositions below run in double so that a float rotation survives a round trip through
// Euler angles, angle-axis or a matrix with no loss beyond the final rounding.
constexpr double kDeg = 57.29577951308232;
constexpr double kRad = 0.017453292519943295;

// Below this cosine of the pitch the yaw and roll axes coincide for all practical purposes. It
// sits well above the noise a float quaternion carries at an exact ±90° pitch (about 1e-7) and
// far below anything an author can type, so the snap costs at most 1e-5 radians.
constexpr double kGimbalLockCos = 1e-5;

float Wrap360(double degrees) {
    float a = static_cast<float>(std::fmod(degrees, 360.0));
    if (a < 0) a += 360.0f;
    if (a >= 360.0f) a -= 360.0f;
    return a + 0.0f;  // no negative zero
}

struct QuatD {
    double x, y, z, w;
};

QuatD Mul(const QuatD& a, const QuatD& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

QuatD ToDouble(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }

QuatD NormalizedD(const QuatD& q) {
    double n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (n < 1e-30) return {0, 0, 0, 1};
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

Quaternion ToFloat(const QuatD& q) {
    return {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z),
            static_cast<float>(q.w)};
}

QuatD AxisRotation(double degrees, double ax, double ay, double az) {
    double h = std::fmod(degrees, 720.0) * kRad * 0.5;
    double s = std::sin(h);
    return {ax * s, ay * s, az * s, std::cos(h)};
}

// Angle in degrees of the rotation a unit quaternion describes, in [0, 180].
double RotationAngleD(const QuatD& q) {
    double s = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    return 2.0 * std::atan2(s, std::fabs(q.w)) * kDeg;
}
}  // namespace

Vector3 Quaternion::operator*(Vector3 v) const {
    // v' = v + 2w(u x v) + 2 u x (u x v)
    Vector3 u{x, y, z};
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    double ax = axis.x, ay = axis.y, az = axis.z;
    double n = std::sqrt(ax * ax + ay * ay + az * az);
    if (n < 1e-5) return Identity();
    return ToFloat(AxisRotation(degrees, ax / n, ay / n, az / n));
}

Quaternion Quaternion::Euler(Vector3 d) {
    QuatD qx = AxisRotation(d.x, 1, 0, 0);
    QuatD qy = AxisRotation(d.y, 0, 1, 0);
    QuatD qz = AxisRotation(d.z, 0, 0, 1);
    return ToFloat(Mul(Mul(qy, qx), qz));
}

Vector3 Quaternion::EulerAngles() const {
    QuatD q = NormalizedD(ToDouble(*this));
    // With R = Ry Rx Rz: m12 = -sin x, (m02, m22) = cos x (sin y, cos y), (m10, m11) = cos x (sin z, cos z).
    double m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    double m01 = 2 * (q.x * q.y - q.w * q.z);
    double m02 = 2 * (q.x * q.z + q.w * q.y);
    double m10 = 2 * (q.x * q.y + q.w * q.z);
    double m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    double m12 = 2 * (q.y * q.z - q.w * q.x);
    double m20 = 2 * (q.x * q.z - q.w * q.y);
    double m21 = 2 * (q.y * q.z + q.w * q.x);
    double m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    double sx = std::clamp(-m12, -1.0, 1.0);
    double cx = std::sqrt(0.5 * (m02 * m02 + m22 * m22 + m10 * m10 + m11 * m11));
    double ex, ey, ez;
    if (cx > kGimbalLockCos) {
        ex = std::atan2(sx, cx);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else if (sx > 0) {
        // Pitch +90°: only y - z is defined, (m01 - m20, m00 + m21) = (1 + sin x)(sin, cos)(y - z).
        // The whole turn goes to the yaw so that a rotation looking straight down keeps a heading.
        ex = 1.5707963267948966;
        ey = std::atan2(m01 - m20, m00 + m21);
        ez = 0;
    } else {
        // Pitch -90°: only y + z is defined, (-(m01 + m20), m00 - m21) = (1 - sin x)(sin, cos)(y + z).
        ex = -1.5707963267948966;
        ey = std::atan2(-(m01 + m20), m00 - m21);
        ez = 0;
    }
    return {Wrap360(ex * kDeg), Wrap360(ey * kDeg), Wrap360(ez * kDeg)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0) return Identity();
    Vector3 r = Vector3::Cross(up, f);
    if (up.SqrMagnitude() == 0 || r.SqrMagnitude() < 1e-12f * up.SqrMagnitude()) {
        // Forward parallel to up: no roll is defined, so take the shortest turn from +z.
        return FromToRotation(Vector3::Forward(), f);
    }
    r = r.Normalized();
    Vector3 u = Vector3::Cross(f, r);
    // Columns r, u, f form the rotation matrix.
    double m00 = r.x, m01 = u.x, m02 = f.x;
    double m10 = r.y, m11 = u.y, m12 = f.y;
    double m20 = r.z, m21 = u.z, m22 = f.z;
    double tr = m00 + m11 + m22;
    QuatD q;
    if (tr > 0) {
        double s = std::sqrt(tr + 1.0) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25 * s};
    } else if (m00 > m11 && m00 > m22) {
        double s = std::sqrt(1.0 + m00 - m11 - m22) * 2;
        q = {0.25 * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        double s = std::sqrt(1.0 + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25 * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        double s = std::sqrt(1.0 + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25 * s, (m10 - m01) / s};
    }
    return ToFloat(NormalizedD(q));
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    double la = std::sqrt(double(from.x) * from.x + double(from.y) * from.y + double(from.z) * from.z);
    double lb = std::sqrt(double(to.x) * to.x + double(to.y) * to.y + double(to.z) * to.z);
    if (la < 1e-12 || lb < 1e-12) return Identity();
    double ax = from.x / la, ay = from.y / la, az = from.z / la;
    double bx = to.x / lb, by = to.y / lb, bz = to.z / lb;
    double d = ax * bx + ay * by + az * bz;
    if (d < -1.0 + 1e-12) {
        // Opposite directions: any perpendicular axis will do; prefer turning about up (or right).
        Vector3 a{float(ax), float(ay), float(az)};
        Vector3 axis = Vector3::Cross(a, Vector3::Up());
        if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(a, Vector3::Right());
        Vector3 perp = Vector3::Cross(axis, a);
        return AngleAxis(180.0f, perp);
    }
    // Half-way quaternion: (a x b, 1 + a.b) normalised turns a onto b by the shortest arc.
    QuatD q{ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx, 1.0 + d};
    return ToFloat(NormalizedD(q));
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
    float n = Dot(q, q);
    if (n < 1e-20f) return Identity();
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::Normalized() const {
    float n = std::sqrt(Dot(*this, *this));
    if (n < 1e-20f) return Identity();
    return {x / n, y / n, z / n, w / n};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // The angle of a^-1 b, measured with atan2 so that small angles keep their precision.
    QuatD qa = NormalizedD(ToDouble(a)), qb = NormalizedD(ToDouble(b));
    QuatD rel = Mul({-qa.x, -qa.y, -qa.z, qa.w}, qb);
    return static_cast<float>(RotationAngleD(rel));
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    float sign = Dot(a, b) < 0 ? -1.0f : 1.0f;
    return Quaternion{a.x + (b.x * sign - a.x) * t, a.y + (b.y * sign - a.y) * t,
                      a.z + (b.z * sign - a.z) * t, a.w + (b.w * sign - a.w) * t}
        .Normalized();
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    return LerpUnclamped(a, b, std::clamp(t, 0.0f, 1.0f));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a0, const Quaternion& b0, float t) {
    QuatD a = NormalizedD(ToDouble(a0)), b = NormalizedD(ToDouble(b0));
    double d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    double wa, wb;
    if (d > 0.99999) {
        // Nearly equal: the arc is straight to working precision.
        wa = 1 - t;
        wb = t;
    } else {
        // Half-angle between them, from atan2 of the chord and the sum for accuracy at any size.
        double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z, dw = a.w - b.w;
        double sx = a.x + b.x, sy = a.y + b.y, sz = a.z + b.z, sw = a.w + b.w;
        double theta = 2 * std::atan2(std::sqrt(dx * dx + dy * dy + dz * dz + dw * dw),
                                      std::sqrt(sx * sx + sy * sy + sz * sz + sw * sw));
        double s = std::sin(theta);
        wa = std::sin((1 - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    QuatD r{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
    return ToFloat(NormalizedD(r));
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, std::clamp(t, 0.0f, 1.0f));
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0 || maxDegrees >= angle) return to;
    // A negative step turns away, but never past the opposite orientation.
    float t = std::max(maxDegrees, angle - 180.0f) / angle;
    return SlerpUnclamped(from, to, t);
}

void Quaternion::ToAngleAxis(float& degrees, Vector3& axis) const {
    QuatD q = NormalizedD(ToDouble(*this));
    if (q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
    double s = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    degrees = static_cast<float>(2.0 * std::atan2(s, q.w) * kDeg);
    if (s < 1e-12) {
        axis = Vector3::Right();
    } else {
        axis = {static_cast<float>(q.x / s), static_cast<float>(q.y / s), static_cast<float>(q.z / s)};
    }
}

}  // namespace Engine
