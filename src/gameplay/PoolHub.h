#pragma once
#include <unordered_map>
#include <vector>

#include "src/core/SmartScript.h"
#include "src/gameplay/Pool.h"
#include "src/gameplay/PoolType.h"
#include "src/utilities/ILazy.h"

namespace Zub {

// The scene's one set of typed pools: one pool per kind, made at creation for the listed kinds
// and the hand-placed pools under the hub, and on demand for a kind first asked for in play.
class PoolHub : public Core::SmartScript, public Utilities::ILazy {
public:
    // Each pool made from _poolTypes gets a child object named after its kind.
    bool _createPoolAsDedicatedObjects = false;
    std::vector<Engine::Ref<Pool>> _manualSetupPools;
    std::vector<Engine::Ref<PoolType>> _poolTypes;

    void Awake() override;

    Engine::SceneObject* Spawn(PoolType* t, Engine::Vector3 position);
    // A copy of the kind at the hub's own position: for event lists in scene data.
    void SpawnHere(Engine::Object* poolType);
    Pool* PoolOf(const PoolType* t) const;
    size_t PoolCount() const { return _pools.size(); }

private:
    void CreatePool(PoolType* t);
    void Register(PoolType* t, Pool& pool);

    std::unordered_map<const PoolType*, Engine::Ref<Pool>> _pools;
};

}  // namespace Zub
