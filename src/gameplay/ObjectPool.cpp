/*
 * Builds a set of inactive copies under the pool's own object and hands them out in rotation. Init
 * has to run with a prefab before Spawn, which throws otherwise. Spawn makes no new copies: with
 * three copies A, B and C, the fourth call returns A again, even if it is still in use.
 */
#include "src/gameplay/ObjectPool.h"

#include <stdexcept>

#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/Rigidbody.h"

namespace Zub::Gameplay {

void ObjectPool::Init(Engine::Object* prefab, int size) {
    _prefab = prefab;
    _size = size;
    if (_reservedObjects) {
        for (const auto& o : *_reservedObjects)
            if (Engine::SceneObject* copy = o.Get()) Engine::Destroy(copy);
        _reservedObjects->clear();
    }
    _reservedObjects.emplace();
    if (!prefab) return;
    for (int i = 0; i < size; ++i) {
        Engine::SceneObject* copy = Engine::Instantiate(*prefab, &GetTransform(), true);
        copy->SetActive(false);
        _reservedObjects->emplace_back(copy);
    }
}

Engine::SceneObject* ObjectPool::Spawn() {
    if (!_prefab || !_reservedObjects) throw std::runtime_error("Object pool isn't initialized!");
    if (_reservedObjects->empty()) throw std::runtime_error("Queue empty.");
    Engine::Ref<Engine::SceneObject> head = _reservedObjects->front();
    _reservedObjects->pop_front();
    // The head moves to the back before it is checked, so a destroyed copy keeps its slot and
    // Spawn throws whenever its turn comes round.
    _reservedObjects->push_back(head);
    Engine::SceneObject* object = head.Get();
    if (!object)
        throw std::runtime_error("ObjectPool on '" + GameObject().Name() + "': a copy was destroyed");
    object->SetActive(true);
    if (auto* body = object->GetComponent<Engine::Rigidbody>()) {
        // A reused body would otherwise carry over the motion of its previous use. Position and
        // rotation are left as they were.
        body->SetVelocity({});
        body->SetAngularVelocity({});
    }
    return object;
}

}  // namespace Zub::Gameplay

ENGINE_REGISTER_COMPONENT(Zub::Gameplay::ObjectPool, Engine::Behaviour)
    .Field("_prefab", &Zub::Gameplay::ObjectPool::_prefab)
    .Field("_size", &Zub::Gameplay::ObjectPool::_size);
