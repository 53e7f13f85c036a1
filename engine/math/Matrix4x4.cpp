/*
 * Builds, multiplies, inverts and takes apart 4x4 transforms on flat column-major storage. A
 * quaternion enters through Rotate, which TRS and LookAt build on, and leaves through GetRotation,
 * which rebuilds it from two axis columns. Determinant and Inverse both work from one set of
 * double-precision minors and narrow to float at the end. The functions keep no shared state and
 * return new values, so call order matters only in how the caller multiplies the results.
 */
#include "engine/math/Matrix4x4.h"

#include <cmath>

namespace Engine {

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& b) const {
    // The product goes into a separate matrix, so either operand may be the one the caller assigns
    // the result to.
    Matrix4x4 r = Zero();
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += (*this)(row, k) * b(k, c);
            r(row, c) = s;
        }
    }
    return r;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w,
            m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w,
            m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    Vector4 h = *this * Vector4{p.x, p.y, p.z, 1};
    // A point with w = 0 has no finite image; the zero factor returns the origin instead of
    // infinities or NaN. A negative w is still divided through.
    float inv = h.w != 0 ? 1.0f / h.w : 0.0f;
    return {h.x * inv, h.y * inv, h.z * inv};
}

// Never reads the bottom row, so it agrees with MultiplyPoint only while that row is (0, 0, 0, 1).
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Length changes with the matrix's scale. Surface normals under non-uniform scale need the inverse
// transpose instead.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Matrix4x4 Matrix4x4::Translate(Vector3 t) {
    // Starts as the identity, so only the translation column needs writing.
    Matrix4x4 r;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) {
    // Dividing by |q|^2 keeps a slightly denormalised quaternion from scaling the axes.
    float n = Quaternion::Dot(q, q);
    // For q = (0, 1, 0, 1), n = 2 and s = 1, giving r(0, 2) = 1 and r(2, 0) = -1: a 90° yaw that
    // takes +z to +x, although q is not unit length. An all-zero q gives s = 0 and hence the
    // identity.
    float s = n > 0 ? 2.0f / n : 0.0f;
    float x = q.x, y = q.y, z = q.z, w = q.w;
    Matrix4x4 r;
    r(0, 0) = 1 - s * (y * y + z * z);
    r(0, 1) = s * (x * y - w * z);
    r(0, 2) = s * (x * z + w * y);
    r(1, 0) = s * (x * y + w * z);
    r(1, 1) = 1 - s * (x * x + z * z);
    r(1, 2) = s * (y * z - w * x);
    r(2, 0) = s * (x * z - w * y);
    r(2, 1) = s * (y * z + w * x);
    r(2, 2) = 1 - s * (x * x + y * y);
    return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 s) {
    Matrix4x4 r;
    r.m[0] = s.x;
    r.m[5] = s.y;
    r.m[10] = s.z;
    return r;
}

Matrix4x4 Matrix4x4::TRS(Vector3 position, const Quaternion& rotation, Vector3 scale) {
    Matrix4x4 r = Rotate(rotation);
    // Scaling whole columns equals Rotate * Scale without a full product. Scaling rows instead
    // would apply the scale after the rotation.
    for (int row = 0; row < 3; ++row) {
        r(row, 0) *= scale.x;
        r(row, 1) *= scale.y;
        r(row, 2) *= scale.z;
    }
    r.m[12] = position.x;
    r.m[13] = position.y;
    r.m[14] = position.z;
    return r;
}

Matrix4x4 Matrix4x4::Transpose(const Matrix4x4& a) {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c) r(row, c) = a(c, row);
    return r;
}

namespace {
// Cofactor expansion in double: the 2x2 minors of the top and bottom row pairs are shared
// between the determinant and the adjugate.
struct Minors {
    // s holds minors of rows 0 and 1, c those of rows 2 and 3. s[i] and c[5 - i] use complementary
    // column pairs, for example columns 0, 1 for s[0] and 2, 3 for c[5].
    double s[6], c[6];
};

Minors ComputeMinors(const Matrix4x4& a) {
    auto e = [&](int r, int c) { return static_cast<double>(a(r, c)); };
    Minors mn;
    mn.s[0] = e(0, 0) * e(1, 1) - e(1, 0) * e(0, 1);
    mn.s[1] = e(0, 0) * e(1, 2) - e(1, 0) * e(0, 2);
    mn.s[2] = e(0, 0) * e(1, 3) - e(1, 0) * e(0, 3);
    mn.s[3] = e(0, 1) * e(1, 2) - e(1, 1) * e(0, 2);
    mn.s[4] = e(0, 1) * e(1, 3) - e(1, 1) * e(0, 3);
    mn.s[5] = e(0, 2) * e(1, 3) - e(1, 2) * e(0, 3);
    mn.c[5] = e(2, 2) * e(3, 3) - e(3, 2) * e(2, 3);
    mn.c[4] = e(2, 1) * e(3, 3) - e(3, 1) * e(2, 3);
    mn.c[3] = e(2, 1) * e(3, 2) - e(3, 1) * e(2, 2);
    mn.c[2] = e(2, 0) * e(3, 3) - e(3, 0) * e(2, 3);
    mn.c[1] = e(2, 0) * e(3, 2) - e(3, 0) * e(2, 2);
    mn.c[0] = e(2, 0) * e(3, 1) - e(3, 0) * e(2, 1);
    return mn;
}

double DeterminantOf(const Minors& n) {
    // Each top minor meets its complement. Scale(2, 3, 4) has s[0] = 6 and c[5] = 4, the other
    // products vanish, and the result is 24.
    return n.s[0] * n.c[5] - n.s[1] * n.c[4] + n.s[2] * n.c[3] + n.s[3] * n.c[2] - n.s[4] * n.c[1] +
           n.s[5] * n.c[0];
}
}  // namespace

// Narrowing can underflow: a uniform scale of 1e-16 gives about 1e-48, which becomes 0 here, while
// Inverse tests the double and still inverts.
float Matrix4x4::Determinant() const { return static_cast<float>(DeterminantOf(ComputeMinors(*this))); }

Matrix4x4 Matrix4x4::Inverse(const Matrix4x4& a) {
    Minors n = ComputeMinors(a);
    double det = DeterminantOf(n);
    // Only an exact zero or a non-finite determinant is refused. There is no tolerance, so tiny
    // scales stay invertible and nearly singular input yields very large entries.
    if (det == 0 || !std::isfinite(det)) return Zero();
    double inv = 1.0 / det;
    const double* s = n.s;
    const double* c = n.c;
    auto e = [&](int r, int col) { return static_cast<double>(a(r, col)); };
    // b is the adjugate, already transposed: its columns 0 and 1 use the bottom minors, columns 2
    // and 3 the top ones. For Scale(2, 3, 4), b[0][0] = 3 * 4 = 12, and 12 / 24 = 0.5.
    double b[4][4];
    b[0][0] = (e(1, 1) * c[5] - e(1, 2) * c[4] + e(1, 3) * c[3]);
    b[0][1] = (-e(0, 1) * c[5] + e(0, 2) * c[4] - e(0, 3) * c[3]);
    b[0][2] = (e(3, 1) * s[5] - e(3, 2) * s[4] + e(3, 3) * s[3]);
    b[0][3] = (-e(2, 1) * s[5] + e(2, 2) * s[4] - e(2, 3) * s[3]);
    b[1][0] = (-e(1, 0) * c[5] + e(1, 2) * c[2] - e(1, 3) * c[1]);
    b[1][1] = (e(0, 0) * c[5] - e(0, 2) * c[2] + e(0, 3) * c[1]);
    b[1][2] = (-e(3, 0) * s[5] + e(3, 2) * s[2] - e(3, 3) * s[1]);
    b[1][3] = (e(2, 0) * s[5] - e(2, 2) * s[2] + e(2, 3) * s[1]);
    b[2][0] = (e(1, 0) * c[4] - e(1, 1) * c[2] + e(1, 3) * c[0]);
    b[2][1] = (-e(0, 0) * c[4] + e(0, 1) * c[2] - e(0, 3) * c[0]);
    b[2][2] = (e(3, 0) * s[4] - e(3, 1) * s[2] + e(3, 3) * s[0]);
    b[2][3] = (-e(2, 0) * s[4] + e(2, 1) * s[2] - e(2, 3) * s[0]);
    b[3][0] = (-e(1, 0) * c[3] + e(1, 1) * c[1] - e(1, 2) * c[0]);
    b[3][1] = (e(0, 0) * c[3] - e(0, 1) * c[1] + e(0, 2) * c[0]);
    b[3][2] = (-e(3, 0) * s[3] + e(3, 1) * s[1] - e(3, 2) * s[0]);
    b[3][3] = (e(2, 0) * s[3] - e(2, 1) * s[1] + e(2, 2) * s[0]);
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) r(row, col) = static_cast<float>(b[row][col] * inv);
    return r;
}

// The x column is not consulted, so a mirrored x axis leaves the result unchanged.
Quaternion Matrix4x4::GetRotation() const {
    Vector3 forward{m[8], m[9], m[10]};
    Vector3 up{m[4], m[5], m[6]};
    return Quaternion::LookRotation(forward, up);
}

// Lengths drop the sign: Scale(-2, 1, 1) reports 2 for x.
Vector3 Matrix4x4::GetLossyScale() const {
    return {Vector3{m[0], m[1], m[2]}.Magnitude(), Vector3{m[4], m[5], m[6]}.Magnitude(),
            Vector3{m[8], m[9], m[10]}.Magnitude()};
}

Matrix4x4 Matrix4x4::Perspective(float fovYDegrees, float aspect, float zNear, float zFar) {
    double f = 1.0 / std::tan(fovYDegrees * 0.008726646259971648);  // half the angle, in radians
    double depth = static_cast<double>(zNear) - zFar;
    Matrix4x4 r = Zero();
    r(0, 0) = static_cast<float>(f / aspect);
    r(1, 1) = static_cast<float>(f);
    r(2, 2) = static_cast<float>((static_cast<double>(zFar) + zNear) / depth);
    r(2, 3) = static_cast<float>(2.0 * zFar * zNear / depth);
    // Copies -z into w, so the divide shrinks distant points. With zNear = 1 and zFar = 3 the
    // depth row is (-2, -3): z = -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3 = 1.
    r(3, 2) = -1;
    return r;
}

Matrix4x4 Matrix4x4::Orthographic(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4x4 r;
    r(0, 0) = 2 / (right - left);
    r(1, 1) = 2 / (top - bottom);
    r(2, 2) = -2 / (zFar - zNear);
    // The offsets centre the box: left = 0 and right = 4 give x * 0.5 - 1, so 0 maps to -1 and 4
    // to 1. Opposite bounds must differ, as their differences are divisors.
    r(0, 3) = -(right + left) / (right - left);
    r(1, 3) = -(top + bottom) / (top - bottom);
    r(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return r;
}

Matrix4x4 Matrix4x4::LookAt(Vector3 eye, Vector3 target, Vector3 up) {
    Matrix4x4 rot = Rotate(Quaternion::LookRotation(target - eye, up));
    Vector3 r{rot(0, 0), rot(1, 0), rot(2, 0)};
    Vector3 u{rot(0, 1), rot(1, 1), rot(2, 1)};
    Vector3 f{rot(0, 2), rot(1, 2), rot(2, 2)};
    // Rows are the camera axes (the transpose inverts the rotation); forward is flipped to -z.
    Matrix4x4 v;
    v.SetRow(0, {r.x, r.y, r.z, -Vector3::Dot(r, eye)});
    v.SetRow(1, {u.x, u.y, u.z, -Vector3::Dot(u, eye)});
    // The dot products move the eye to the origin, with the sign flipped here to match -f. For an
    // eye at (0, 0, -5) facing the origin, f = (0, 0, 1) and the target lands at z = -5, in front
    // of the camera.
    v.SetRow(2, {-f.x, -f.y, -f.z, Vector3::Dot(f, eye)});
    return v;
}

}  // namespace Engine
