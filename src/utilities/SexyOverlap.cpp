/*
 * Keeps a list of the colliders of other objects that lie inside a sphere. OnEnable sizes the
 * query buffer and copies the sphere collider's radius and centre, so it must run before a cast
 * has room for results. Update calls Cast on the frames its counter allows, and the results then
 * stand until the next cast or enable.
 */
#include "src/utilities/SexyOverlap.h"

#include <algorithm>

#include "engine/data/Register.h"
#include "src/utilities/GameplaySugar.h"

namespace Zub {

void SexyOverlap::OnEnable() {
    // Clamped first, because a negative int turned into size_t would become an enormous size.
    const size_t capacity = static_cast<size_t>(std::max(_collidersCapacity, 0));
    _colliders.assign(capacity, nullptr);
    _allTouched.clear();
    _allTouched.reserve(capacity);
    _touched = nullptr;
    _hasTouch = false;
    _sphere = GetComponent<Engine::SphereCollider>();
    _isSphere = static_cast<bool>(_sphere);
    if (_isSphere) {
        _radius = _sphere->Radius();
        _offset = _sphere->Center();
        _sphere->SetEnabled(false);
    } else {
        _radius = 0;
        _offset = {};
    }
}

void SexyOverlap::Start() {
    if (_sphere) _sphere->SetEnabled(false);
}

void SexyOverlap::Update() {
    if (_autoCastInUpdate && Utilities::GameplaySugar::IsTimeCountAppropriate(_framesSkipBetween)) Cast();
}

void SexyOverlap::Cast() {
    std::fill(_colliders.begin(), _colliders.end(), nullptr);
    const Engine::Transform& node = GetTransform();
    const Engine::Vector3 centre = node.TransformPoint(_offset);
    // Only the local x scale counts: radius 2 at scale 3 casts 6.
    const float radius = _radius * node.LocalScale().x;
    const int found = Engine::Physics::OverlapSphereNonAlloc(centre, radius, _colliders.data(),
                                                             static_cast<int>(_colliders.size()), _layer);
    _touched = nullptr;
    _hasTouch = false;
    _allTouched.clear();
    const Engine::SceneObject* self = &GameObject();
    for (int i = 0; i < found; ++i) {
        Engine::Collider* c = _colliders[static_cast<size_t>(i)];
        // This object's own colliders fill buffer slots too, so they leave less of the capacity
        // for others.
        if (!c || &c->GameObject() == self) continue;
        if (!_hasTouch) {
            _touched = c;
            _hasTouch = true;
        }
        _allTouched.push_back(c);
    }
}

Engine::Transform* SexyOverlap::NearestTouched(const Engine::Transform& to) const {
    if (!_hasTouch) return nullptr;
    return Utilities::MathSugar::Closest(to, _allTouched);
}

ENGINE_REGISTER_COMPONENT(SexyOverlap, Core::SmartScript)
    .Field("_layer", &SexyOverlap::_layer)
    .Field("_framesSkipBetween", &SexyOverlap::_framesSkipBetween)
    .Field("_collidersCapacity", &SexyOverlap::_collidersCapacity)
    .Field("_autoCastInUpdate", &SexyOverlap::_autoCastInUpdate)
    .Operation("Cast", &SexyOverlap::Cast);

}  // namespace Zub
