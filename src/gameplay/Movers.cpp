/*
 * Four independent components that move or turn their own object from Update. Three of them look
 * up what they need in Start. The drag is the one with a state: OnClickDown begins it, and Update
 * moves the object along the pointer's ray and ends it once the button is up.
 */
#include "src/gameplay/Movers.h"

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "src/core/CommonGameplayFacade.h"
#include "src/utilities/AppOf.h"

namespace Zub {

void AxisMover::Update() {
    if (!canMove) return;
    Engine::Transform& t = GetTransform();
    // The axis is not normalised, so its length scales the speed: axis (0, 0, 2) at speed 3 moves
    // 3 units in half a second.
    t.SetPosition(t.Position() + _axis * (_speed * Zub::Utilities::AppOf(*this).DeltaTime()));
}

void FaceToCamera::Start() { _mainCamera = GetScene().FindFirst<Engine::Camera>(); }

// Without a camera there is nothing to face; the object keeps its heading.
void FaceToCamera::Update() {
    if (Engine::Camera* camera = _mainCamera.Get()) GetTransform().LookAt(camera->GetTransform().Position());
}

void RotationIgnorer::Start() {
    Engine::Transform& t = GetTransform();
    // Offset and parent must be read before the detach below, which changes both. The local offset
    // is later added unrotated: with (0, 2, 0) and a parent at (5, 0, 0), the object stands at (5,
    // 2, 0) however the parent turns.
    _originalSwift = t.LocalPosition();
    _target = t.Parent();
    t.SetParent(nullptr, true);
}

void RotationIgnorer::Update() {
    // An object that began without a parent, or whose former parent is gone, stays where it is.
    if (Engine::Transform* target = _target.Get())
        GetTransform().SetPosition(target->Position() + _originalSwift);
}

void DragByMouseOnSurface::Start() {
    _rb = GetComponent<Engine::Rigidbody>();
    _defaultLayer = GameObject().Layer();
}

void DragByMouseOnSurface::OnClickDown() {
    if (!canDrag || _isDragging) return;
    _isDragging = true;
    if (Engine::Rigidbody* rb = _rb.Get()) rb->SetConstraints(Engine::RigidbodyConstraints::FreezeRotation);
    GetTransform().SetRotation(Engine::Quaternion::Euler(_originalRotation));
}

// Update calls this on each frame with the button up, not just at a drag's end, so it must bear
// repeating.
void DragByMouseOnSurface::StopDragging() {
    _isDragging = false;
    if (Engine::Rigidbody* rb = _rb.Get()) rb->SetConstraints(Engine::RigidbodyConstraints::None);
}

void DragByMouseOnSurface::Update() {
    Engine::Application& app = Zub::Utilities::AppOf(*this);
    const Engine::Input& input = app.GetInput();
    if (input.GetMouseButtonUp(0) || !input.GetMouseButton(0)) StopDragging();
    // Turning canDrag off pauses a drag without ending it; the drag goes on if canDrag returns
    // while the button is still held.
    if (!input.GetMouseButton(0) || !_isDragging || !canDrag) return;
    Engine::Camera* camera = Core::CommonGameplayFacade::_mainCamera();
    if (!camera) return;
    Engine::Vector2 p = input.MousePosition();
    Engine::Ray ray = camera->ScreenPointToRay({p.x, p.y, 0});
    Engine::RaycastHit hit;
    // When the ray meets no surface within 999 units, the object keeps its last position.
    if (Engine::Physics::Raycast(ray.origin, ray.direction, hit, 999, _surface))
        GetTransform().SetPosition(hit.point + _offset);
}

}  // namespace Zub

ENGINE_REGISTER_COMPONENT(Zub::AxisMover, Zub::Core::SmartScript)
    .Field("_speed", &Zub::AxisMover::_speed)
    .Field("_axis", &Zub::AxisMover::_axis)
    .Field("canMove", &Zub::AxisMover::canMove);
ENGINE_REGISTER_COMPONENT(Zub::FaceToCamera, Engine::Behaviour);
ENGINE_REGISTER_COMPONENT(Zub::RotationIgnorer, Engine::Behaviour);
ENGINE_REGISTER_COMPONENT(Zub::DragByMouseOnSurface, Zub::Core::SmartScript)
    .Field("_surface", &Zub::DragByMouseOnSurface::_surface)
    .Field("_offset", &Zub::DragByMouseOnSurface::_offset)
    .Field("_originalRotation", &Zub::DragByMouseOnSurface::_originalRotation)
    .Field("canDrag", &Zub::DragByMouseOnSurface::canDrag)
    .Operation("OnClickDown", &Zub::DragByMouseOnSurface::OnClickDown);
