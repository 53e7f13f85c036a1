#pragma once
#include <deque>
#include <string>

#include "src/core/SmartScript.h"
#include "src/gameplay/PoolMember.h"
#include "src/gameplay/PoolType.h"

namespace Zub {

// Idle, inactive copies of one kind, handed out first in first out and taken back after the
// kind's lifetime (in real time, so a paused game still gets its copies back).
class Pool : public Core::SmartScript {
public:
    Engine::Ref<PoolType> _poolType;
    // Where copies are made; the pool's own node when unset.
    Engine::Ref<Engine::Transform> _spawnFolder;
    // A note for the level designer.
    std::string _info;

    // Fills the pool with the kind's `size` copies; a given kind replaces the configured one.
    void Init(PoolType* t);
    Engine::SceneObject* Spawn(Engine::Vector3 position);
    PoolType* Type() const { return _poolType.Get(); }
    // Idle copies that are active (only when a caller reactivated one).
    int ActiveCount() const;
    // The kind's configured initial count.
    int AllCount() const;
    int IdleCount() const { return static_cast<int>(_instances.size()); }

private:
    void Fill(int n);
    void TakeBack(PoolMember& member);

    std::deque<Engine::Ref<PoolMember>> _instances;
};

}  // namespace Zub
