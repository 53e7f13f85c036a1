/*
 * Keeps a queue of inactive copies and cycles them between idle and in use. Init fills the queue;
 * Spawn takes the front copy, places and activates it, and may schedule TakeBack, which disposes
 * it, deactivates it and appends it at the back. A copy is in _instances only while idle, so the
 * queue tells nothing about the copies in use.
 */
#include "src/gameplay/Pool.h"

#include <stdexcept>

#include "engine/data/Register.h"
#include "engine/data/SceneLoader.h"
#include "src/utilities/GameplaySugar.h"

namespace Zub {

void Pool::Init(PoolType* t) {
    if (!_spawnFolder) _spawnFolder = &GetTransform();
    // Null keeps the configured kind, which is how PoolHub starts hand-placed pools.
    if (t) _poolType = t;
    Fill(0);
}

void Pool::Fill(int n) {
    PoolType* type = _poolType.Get();
    if (!type) throw std::runtime_error("Pool on '" + GameObject().Name() + "' has no pool type to fill");
    Engine::Prefab* prefab = type->prefab.Get();
    if (!prefab) throw std::runtime_error("Pool type '" + type->poolName + "' has no prefab");
    // Zero stands for the initial size; Spawn refills only with a sizeUp of 1 or more, so a refill
    // never lands here.
    if (n == 0) n = type->size;
    Engine::Transform* folder = _spawnFolder ? _spawnFolder.Get() : &GetTransform();
    const Engine::Vector3 at = GetTransform().Position();
    for (int i = 0; i < n; ++i) {
        Engine::SceneObject* copy = Engine::Instantiate(*prefab, at, Engine::Quaternion::Identity(), folder);
        copy->SetActive(false);
        auto* member = copy->GetComponent<PoolMember>();
        if (!member) {
            // The copy is not queued yet, so the pool would have no way to remove it later.
            Engine::DestroyImmediate(copy);
            throw std::runtime_error("Pool type '" + type->poolName +
                                     "': the prefab's root has no PoolMember");
        }
        member->Init(type);
        _instances.emplace_back(member);
    }
}

Engine::SceneObject* Pool::Spawn(Engine::Vector3 position) {
    PoolType* type = _poolType.Get();
    if (!type) throw std::runtime_error("Pool on '" + GameObject().Name() + "' has no pool type to spawn");
    // Copies destroyed behind the pool's back are forgotten, never handed out.
    while (!_instances.empty() && !_instances.front()) _instances.pop_front();
    // With 2 idle copies, sizeUp 10 and no returns, the third spawn makes 10 more and leaves 9
    // idle.
    if (_instances.empty() && type->sizeUp >= 1) Fill(type->sizeUp);
    if (_instances.empty()) throw std::runtime_error("Queue empty.");
    PoolMember* member = _instances.front().Get();
    _instances.pop_front();
    Engine::SceneObject& object = member->GameObject();
    object.GetTransform().SetPosition(position);
    object.SetActive(true);
    Log("Spawned " + object.Name());
    member->OnSpawn();
    if (type->lifetime > 0) {
        // The pool or the copy may be destroyed before the timer fires; its handle then reads as
        // empty and nothing is taken back.
        Engine::Ref<Pool> pool(this);
        Engine::Ref<PoolMember> copy(member);
        Utilities::GameplaySugar::AfterCall(type->lifetime, [pool, copy] {
            if (Pool* p = pool.Get(); p && copy) p->TakeBack(*copy.Get());
        });
    }
    return &object;
}

void Pool::TakeBack(PoolMember& member) {
    member.OnDispose();
    member.GameObject().SetActive(false);
    _instances.emplace_back(&member);
}

int Pool::ActiveCount() const {
    int n = 0;
    for (const auto& m : _instances)
        if (m && m->GameObject().ActiveSelf()) ++n;
    return n;
}

int Pool::AllCount() const {
    const PoolType* type = _poolType.Get();
    return type ? type->size : 0;
}

}  // namespace Zub

ENGINE_REGISTER_COMPONENT(Zub::Pool, Zub::Core::SmartScript)
    .Field("_poolType", &Zub::Pool::_poolType)
    .Field("_spawnFolder", &Zub::Pool::_spawnFolder)
    .Field("_info", &Zub::Pool::_info);
