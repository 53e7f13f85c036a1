#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector.h"
#include "engine/render/RenderTexture.h"

namespace Engine {

class Application;

// A half-line: points origin + direction * d for d >= 0. Direction is unit length.
struct Ray {
    Vector3 origin;
    Vector3 direction{0, 0, 1};
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// A view into the scene from its object's position, looking along the object's forward (+z)
// with its up (+y) on top. Screen points are pixels of the camera's target (the screen, or its
// render texture) with (0, 0) at the bottom-left corner; viewport points are the same as
// fractions 0..1. The z of a screen or viewport point is the distance in front of the camera
// along its forward axis.
class Camera : public Behaviour {
public:
    // Full vertical angle in degrees.
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    // Half the view's height in world units, when orthographic.
    float orthographicSize = 5;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 0};
    // Cameras draw in increasing depth; a later one draws over an earlier one.
    float depth = 0;
    // One bit per layer that the camera draws.
    int cullingMask = -1;
    // Whether the camera also keeps its depth buffer as a texture for effects to read.
    bool depthTexture = false;
    // Draws into this texture instead of the screen when set.
    Ref<RenderTexture> targetTexture;

    // The first enabled camera on an object tagged "MainCamera", else the first enabled camera;
    // null when there is none. "First" is the order in which the cameras became enabled. Each
    // application has its own cameras (those of the scenes it runs); without an argument, the
    // current application's.
    static Camera* Main();
    static Camera* Main(Application& app);
    // The enabled cameras on active objects, in the order they became enabled.
    static const std::vector<Camera*>& AllCameras();
    static const std::vector<Camera*>& AllCameras(Application& app);

    bool SeesLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1; }

    // Size of what the camera draws into, in pixels.
    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const;

    // World to the camera's own space, in which it looks down -z (the projections' convention).
    Matrix4x4 WorldToCameraMatrix() const;
    Matrix4x4 CameraToWorldMatrix() const { return Matrix4x4::Inverse(WorldToCameraMatrix()); }
    Matrix4x4 ProjectionMatrix() const;

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // From the near plane through the point, away from the camera.
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ViewportPointToRay(Vector3 viewport) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine
