#pragma once
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "src/core/SmartScript.h"
#include "src/utilities/MathSugar.h"

namespace Zub {

// Finds, every few frames, the colliders inside a sphere around its node. The sphere is taken
// from a sphere collider on the same object, which is switched off and only lends its shape.
// A cast allocates nothing: the buffer is made once per enable and the result list reused.
class SexyOverlap : public Core::SmartScript {
public:
    int _layer = Engine::Physics::AllLayers;
    int _framesSkipBetween = 2;
    int _collidersCapacity = 100;
    bool _autoCastInUpdate = true;

    // Found by the latest cast, without those of this object, in the order the query gave them.
    const std::vector<Engine::Collider*>& AllTouched() const { return _allTouched; }
    Engine::Collider* Touched() const { return _touched; }
    bool HasTouch() const { return _hasTouch; }

    void Cast();
    Engine::Transform* NearestTouched(const Engine::Transform& to) const;
    template <class T>
    T* NearestTouchedOfType(const Engine::Transform& to) const {
        if (!_hasTouch) return nullptr;
        return Utilities::MathSugar::ClosestOfType<T>(to, _allTouched);
    }

    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    std::vector<Engine::Collider*> _allTouched;
    Engine::Collider* _touched = nullptr;
    bool _hasTouch = false;
    std::vector<Engine::Collider*> _colliders;
    bool _isSphere = false;
    float _radius = 0;
    Engine::Vector3 _offset;
    Engine::Ref<Engine::SphereCollider> _sphere;
};

}  // namespace Zub
