/*
 * Tracks which cameras are enabled and converts points between world, viewport and screen space.
 * OnEnable and OnDisable maintain a per-application list, which AllCameras exposes and Main
 * searches. The conversions meet in viewport space: the screen variants only scale by the pixel
 * size and delegate to the viewport ones. That size comes from the target texture or else the
 * application's screen, and also sets the aspect ratio used by the projection, so all of these
 * follow a change of target at once.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Register.h"
#include "engine/math/Mathf.h"

namespace Engine {

namespace {
// The enabled cameras of one application, in the order they became enabled.
class EnabledCameras : public Service {
public:
    explicit EnabledCameras(Application&) {}
    std::vector<Camera*> list;
};
ENGINE_REGISTER_SERVICE(EnabledCameras);

// A scene made on its own (tools, tests) has no cameras that count.
EnabledCameras* ListOf(const Camera& c) {
    Application* app = c.GetScene().App();
    return app ? &app->Get<EnabledCameras>() : nullptr;
}

const Application* AppOf(const Camera& c) { return Application::TryOf(c.GetScene()); }
}  // namespace

// Enabling twice keeps the camera's original place, so the order that Main relies on holds no
// duplicates.
void Camera::OnEnable() {
    if (EnabledCameras* cameras = ListOf(*this))
        if (std::find(cameras->list.begin(), cameras->list.end(), this) == cameras->list.end())
            cameras->list.push_back(this);
}

// The list holds raw, non-owning pointers, so a camera has to leave it before it is destroyed.
void Camera::OnDisable() {
    if (EnabledCameras* cameras = ListOf(*this)) std::erase(cameras->list, this);
}

const std::vector<Camera*>& Camera::AllCameras(Application& app) { return app.Get<EnabledCameras>().list; }

const std::vector<Camera*>& Camera::AllCameras() {
    static const std::vector<Camera*> none;
    Application* app = Application::TryCurrent();
    return app ? AllCameras(*app) : none;
}

// One pass serves both rules: a tagged camera returns at once, while the first usable one is
// remembered as the fallback. Activity is checked again here instead of relying on list
// membership.
Camera* Camera::Main(Application& app) {
    Camera* first = nullptr;
    for (Camera* c : AllCameras(app)) {
        if (!c->IsActiveAndEnabled()) continue;
        if (c->GameObject().CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

Camera* Camera::Main() {
    Application* app = Application::TryCurrent();
    return app ? Main(*app) : nullptr;
}

int Camera::PixelWidth() const {
    if (targetTexture) return targetTexture->width;
    const Application* app = AppOf(*this);
    return app ? app->ScreenWidth() : 0;
}

int Camera::PixelHeight() const {
    if (targetTexture) return targetTexture->height;
    const Application* app = AppOf(*this);
    return app ? app->ScreenHeight() : 0;
}

// A height of 0, as when there is neither texture nor application, gives 1 instead of a division
// by zero.
float Camera::Aspect() const {
    int h = PixelHeight();
    return h > 0 ? static_cast<float>(PixelWidth()) / static_cast<float>(h) : 1.0f;
}

// Applied right to left: the inverse pose brings the point into the camera's axes, then z is
// flipped. A point 5 units ahead ends up at z = -5.
Matrix4x4 Camera::WorldToCameraMatrix() const {
    const Transform& t = GetTransform();
    // The camera's scale does not change what it sees.
    return Matrix4x4::Scale({1, 1, -1}) *
           Matrix4x4::Inverse(Matrix4x4::TRS(t.Position(), t.Rotation(), Vector3::One()));
}

Matrix4x4 Camera::ProjectionMatrix() const {
    float aspect = Aspect();
    if (orthographic) {
        // The size is half the height: size 5 at aspect 2 spans -10..10 by -5..5.
        float h = orthographicSize, w = orthographicSize * aspect;
        return Matrix4x4::Orthographic(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return Matrix4x4::Perspective(fieldOfView, aspect, nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 view = WorldToCameraMatrix().MultiplyPoint3x4(world);
    // Undoes the z flip, so points in front get a positive distance and points behind a negative
    // one.
    float distance = -view.z;
    Vector4 clip = ProjectionMatrix() * Vector4{view.x, view.y, view.z, 1};
    float w = clip.w;
    // A point in the camera's own plane has no projection; keep the division finite.
    if (std::fabs(w) < 1e-12f) w = w < 0 ? -1e-12f : 1e-12f;
    // Clip coordinates run from -1 to 1 after the division; adding 1 and halving maps them to
    // 0..1.
    return {(clip.x / w + 1) * 0.5f, (clip.y / w + 1) * 0.5f, distance};
}

// Works from the view's half extents at the given distance rather than by inverting the matrices.
// With a 90 degree field of view, aspect 1 and distance 10, both halves are 10, so viewport (1,
// 0.5) becomes local (10, 0, 10). Scale is left out here too, to agree with WorldToCameraMatrix.
// At distance 0 every perspective point collapses onto the camera's position.
Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    const Transform& t = GetTransform();
    float distance = viewport.z;
    float halfH = orthographic ? orthographicSize : distance * std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    float halfW = halfH * Aspect();
    Vector3 local{(viewport.x * 2 - 1) * halfW, (viewport.y * 2 - 1) * halfH, distance};
    return t.Position() + t.Rotation() * local;
}

// A target without width or height gives 0 on that axis instead of dividing by zero.
Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    float w = static_cast<float>(PixelWidth()), h = static_cast<float>(PixelHeight());
    return {w > 0 ? screen.x / w : 0, h > 0 ? screen.y / h : 0, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
    return {viewport.x * PixelWidth(), viewport.y * PixelHeight(), viewport.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

// The incoming z is ignored in favour of the near plane. Orthographic rays are parallel, whereas
// perspective rays fan out from the camera's position, which needs a near distance above 0 to
// yield a direction.
Ray Camera::ViewportPointToRay(Vector3 viewport) const {
    Vector3 nearPoint = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    Vector3 direction =
        orthographic ? GetTransform().Forward() : (nearPoint - GetTransform().Position()).Normalized();
    return {nearPoint, direction};
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

ENGINE_REGISTER_ENUM(CameraClearFlags, {"Skybox", CameraClearFlags::Skybox},
                     {"SolidColor", CameraClearFlags::SolidColor}, {"Depth", CameraClearFlags::Depth},
                     {"Nothing", CameraClearFlags::Nothing});

// Each setting is registered by name with its member pointer, so a new field of Camera has to be
// listed here as well.
ENGINE_REGISTER_COMPONENT(Camera, Behaviour)
    .Field("fieldOfView", &Camera::fieldOfView)
    .Field("nearClipPlane", &Camera::nearClipPlane)
    .Field("farClipPlane", &Camera::farClipPlane)
    .Field("orthographic", &Camera::orthographic)
    .Field("orthographicSize", &Camera::orthographicSize)
    .Field("clearFlags", &Camera::clearFlags)
    .Field("backgroundColor", &Camera::backgroundColor)
    .Field("depth", &Camera::depth)
    .Field("cullingMask", &Camera::cullingMask)
    .Field("depthTexture", &Camera::depthTexture)
    .Field("targetTexture", &Camera::targetTexture);

}  // namespace Engine
