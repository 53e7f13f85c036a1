#pragma once
#include "engine/core/Transform.h"
#include "engine/math/Vector.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "src/core/SmartScript.h"

namespace Zub {

// Moves along an axis at a steady speed (scaled game time).
class AxisMover : public Core::SmartScript {
public:
    float _speed = 0;
    Engine::Vector3 _axis;
    bool canMove = true;

    void Update() override;
};

// Keeps its forward axis on the scene's first camera.
class FaceToCamera : public Engine::Behaviour {
public:
    void Start() override;
    void Update() override;

private:
    Engine::Ref<Engine::Camera> _mainCamera;
};

// Follows its former parent's position, at the offset it started with, along world axes: the
// parent's turns and scale no longer carry it.
class RotationIgnorer : public Engine::Behaviour {
public:
    void Start() override;
    void Update() override;

private:
    Engine::Ref<Engine::Transform> _target;
    Engine::Vector3 _originalSwift;
};

// Dragged with the pointer over the surfaces of a layer mask, from a pointer-down on it until
// the pointer lifts.
class DragByMouseOnSurface : public Core::SmartScript {
public:
    int _surface = -1;
    Engine::Vector3 _offset;
    // Euler angles the object takes while dragged.
    Engine::Vector3 _originalRotation;
    bool canDrag = true;

    bool IsDragging() const { return _isDragging; }
    // Bound to the object's pointer-down event.
    void OnClickDown();

    void Start() override;
    void Update() override;

private:
    void StopDragging();
    bool _isDragging = false;
    Engine::Ref<Engine::Rigidbody> _rb;
    int _defaultLayer = 0;
};

}  // namespace Zub
