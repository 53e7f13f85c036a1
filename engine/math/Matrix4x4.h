#pragma once
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace Engine {

// A 4x4 matrix stored column by column, the layout OpenGL uploads as is: element (row, column)
// lives at m[column * 4 + row]. Points are columns, so A * B applies B first.
struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    constexpr Matrix4x4() = default;
    static constexpr Matrix4x4 Identity() { return {}; }
    static constexpr Matrix4x4 Zero() {
        Matrix4x4 r;
        for (float& v : r.m) v = 0;
        return r;
    }
    static constexpr Matrix4x4 FromColumns(Vector4 c0, Vector4 c1, Vector4 c2, Vector4 c3) {
        Matrix4x4 r;
        r.SetColumn(0, c0);
        r.SetColumn(1, c1);
        r.SetColumn(2, c2);
        r.SetColumn(3, c3);
        return r;
    }
    constexpr bool operator==(const Matrix4x4&) const = default;

    constexpr float operator()(int row, int column) const { return m[column * 4 + row]; }
    constexpr float& operator()(int row, int column) { return m[column * 4 + row]; }
    constexpr Vector4 GetColumn(int c) const { return {m[c * 4], m[c * 4 + 1], m[c * 4 + 2], m[c * 4 + 3]}; }
    constexpr Vector4 GetRow(int r) const { return {m[r], m[4 + r], m[8 + r], m[12 + r]}; }
    constexpr void SetColumn(int c, Vector4 v) {
        m[c * 4] = v.x;
        m[c * 4 + 1] = v.y;
        m[c * 4 + 2] = v.z;
        m[c * 4 + 3] = v.w;
    }
    constexpr void SetRow(int r, Vector4 v) {
        m[r] = v.x;
        m[4 + r] = v.y;
        m[8 + r] = v.z;
        m[12 + r] = v.w;
    }

    Matrix4x4 operator*(const Matrix4x4& b) const;
    Vector4 operator*(Vector4 v) const;
    // Transforms a point including the projective divide by w (use it with projections).
    Vector3 MultiplyPoint(Vector3 p) const;
    // Transforms a point by the affine part only; cheaper, exact for TRS matrices.
    Vector3 MultiplyPoint3x4(Vector3 p) const;
    // Transforms a direction: the upper 3x3 only, translation ignored.
    Vector3 MultiplyVector(Vector3 v) const;

    static Matrix4x4 Translate(Vector3 t);
    static Matrix4x4 Rotate(const Quaternion& q);
    static Matrix4x4 Scale(Vector3 s);
    // Scale first, then rotation, then translation: the local-to-parent matrix of a transform.
    static Matrix4x4 TRS(Vector3 position, const Quaternion& rotation, Vector3 scale);

    static Matrix4x4 Transpose(const Matrix4x4& a);
    // The inverse, or the zero matrix when `a` is singular (for example a transform scaled to 0).
    static Matrix4x4 Inverse(const Matrix4x4& a);
    float Determinant() const;

    // Translation column of a TRS matrix.
    Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }
    // Rotation of a TRS matrix with positive scale.
    Quaternion GetRotation() const;
    // Lengths of the three axis columns.
    Vector3 GetLossyScale() const;

    // Projection for a camera that looks down -z of its own space, mapping the view volume to
    // clip space with depth from -1 (near) to 1 (far). fovY is the full vertical angle in degrees.
    static Matrix4x4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);
    static Matrix4x4 Orthographic(float left, float right, float bottom, float top, float zNear, float zFar);
    // World-to-camera (view) matrix for a camera at `eye` facing `target`, in the space the
    // projections above expect: the world's forward (+z) towards the target becomes -z, right
    // stays +x, up stays +y. Equals Scale(1, 1, -1) * Inverse(TRS(eye, LookRotation(target - eye, up), 1)).
    static Matrix4x4 LookAt(Vector3 eye, Vector3 target, Vector3 up = Vector3::Up());
};

}  // namespace Engine
