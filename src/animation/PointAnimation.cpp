/*
 * Moves an object from waypoint to waypoint at a limited speed while turning it towards the
 * current one. Start collects the waypoints once, and Update then steers by _index, which wraps
 * round at the end of the list.
 */
#include "src/animation/PointAnimation.h"

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "engine/math/Quaternion.h"
#include "src/utilities/AppOf.h"

namespace Zub {

void PointAnimation::Awake() {
    // Without an authored folder, the object's own children serve as waypoints.
    if (!_pointsFolder) _pointsFolder = &GetTransform();
}

void PointAnimation::Start() {
    _points.clear();
    Engine::Transform* folder = _pointsFolder.Get();
    if (!folder) return;
    // Taken as a copy, because detaching the children below changes the folder's own list.
    const std::vector<Engine::Transform*> children = folder->Children();
    for (Engine::Transform* c : children) _points.emplace_back(c);
    // Detached so that walking the follower does not carry its own waypoints along.
    for (Engine::Transform* c : children) c->SetParent(nullptr, true);
}

void PointAnimation::Update() {
    // Also covers an empty list, which keeps the modulo below from dividing by zero.
    if (_index < 0 || _index >= static_cast<int>(_points.size())) return;
    Engine::Transform* point = _points[_index].Get();
    if (!point) return;
    const float dt = Zub::Utilities::AppOf(*this).DeltaTime();
    Engine::Transform& self = GetTransform();
    const Engine::Vector3 goal = point->Position();
    const Engine::Vector3 position = Engine::Vector3::MoveTowards(self.Position(), goal, _speed * dt);
    self.SetPosition(position);
    const Engine::Vector3 look = goal - position;
    // At the waypoint the remaining vector is almost zero and gives no direction, so the rotation
    // is left alone.
    if (look.SqrMagnitude() > 1e-12f) {
        const Engine::Quaternion wanted = Engine::Quaternion::LookRotation(look);
        self.SetRotation(Engine::Quaternion::RotateTowards(self.Rotation(), wanted, _rotationSpeed * dt));
    }
    // With three points the index runs 0, 1, 2 and back to 0.
    if (Engine::Vector3::Distance(position, goal) <= 0.01f)
        _index = (_index + 1) % static_cast<int>(_points.size());
}

}  // namespace Zub

ENGINE_REGISTER_COMPONENT(Zub::PointAnimation, Zub::Core::SmartScript)
    .Field("_speed", &Zub::PointAnimation::_speed)
    .Field("_rotationSpeed", &Zub::PointAnimation::_rotationSpeed)
    .Field("_pointsFolder", &Zub::PointAnimation::_pointsFolder)
    .Field("_index", &Zub::PointAnimation::_index);
