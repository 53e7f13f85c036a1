/*
 * Keeps one Pool per PoolType and forwards spawn requests to it. Awake fills the map from the
 * listed types first, then from the hand-placed pools; Spawn adds a pool when the map has no live
 * one. Keys are PoolType addresses, so two types with the same poolName still get separate pools.
 */
#include "src/gameplay/PoolHub.h"

#include <stdexcept>

#include "engine/core/Scene.h"
#include "engine/data/Register.h"
#include "src/core/CommonGameplayFacade.h"

namespace Zub {

void PoolHub::Awake() {
    _manualSetupPools.clear();
    // Collected before CreatePool runs, because the pools it puts on child objects would turn up
    // in this search too and be registered twice, which throws.
    for (Pool* p : ChildrenGets<Pool>()) _manualSetupPools.emplace_back(p);
    // Iterates over a copy, since Spawn appends to _poolTypes and an append during the loop would
    // invalidate its iterators.
    for (const auto& t : std::vector<Engine::Ref<PoolType>>(_poolTypes))
        if (PoolType* type = t.Get()) CreatePool(type);
    for (const auto& p : _manualSetupPools) {
        Pool* pool = p.Get();
        if (!pool) continue;
        pool->Init(nullptr);
        // Throws if the type is also listed in _poolTypes, as the loop above has registered it
        // already.
        Register(pool->Type(), *pool);
    }
}

void PoolHub::CreatePool(PoolType* t) {
    if (_pools.count(t)) return;
    Engine::SceneObject* holder = &GameObject();
    if (_createPoolAsDedicatedObjects) holder = GetScene().CreateObject(t->poolName, &GameObject());
    Pool* pool = holder->AddComponent<Pool>();
    pool->Init(t);
    Register(t, *pool);
}

void PoolHub::Register(PoolType* t, Pool& pool) {
    if (!t) throw std::runtime_error("Pool on '" + pool.GameObject().Name() + "' has no pool type");
    if (_pools.count(t))
        throw std::runtime_error("An item with the same key has already been added. Key: " + t->poolName);
    _pools.emplace(t, &pool);
}

Engine::SceneObject* PoolHub::Spawn(PoolType* t, Engine::Vector3 position) {
    if (!t) throw std::invalid_argument("PoolHub.Spawn: no pool type given");
    Log("Spawning " + t->poolName);
    Pool* pool = PoolOf(t);
    if (!pool) {
        _poolTypes.emplace_back(t);
        // Without the erase, CreatePool would find the stale key and return early, leaving pool
        // null below.
        _pools.erase(t);  // a pool destroyed meanwhile is made again
        CreatePool(t);
        pool = PoolOf(t);
    }
    return pool->Spawn(position);
}

void PoolHub::SpawnHere(Engine::Object* poolType) {
    auto* t = dynamic_cast<PoolType*>(poolType);
    if (!t) throw std::invalid_argument("PoolHub.SpawnHere: the argument is not a PoolType");
    Spawn(t, GetTransform().Position());
}

Pool* PoolHub::PoolOf(const PoolType* t) const {
    auto it = _pools.find(t);
    return it == _pools.end() ? nullptr : it->second.Get();
}

}  // namespace Zub

namespace Zub::Core {

PoolHub* CommonGameplayFacade::_poolHub() { return Singleton<PoolHub>(); }

}  // namespace Zub::Core

ENGINE_REGISTER_COMPONENT(Zub::PoolHub, Zub::Core::SmartScript)
    .Field("_createPoolAsDedicatedObjects", &Zub::PoolHub::_createPoolAsDedicatedObjects)
    .Field("_poolTypes", &Zub::PoolHub::_poolTypes)
    .Operation("SpawnHere", &Zub::PoolHub::SpawnHere);
