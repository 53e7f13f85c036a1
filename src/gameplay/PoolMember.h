#pragma once
#include "src/core/SmartScript.h"
#include "src/gameplay/PoolType.h"

namespace Zub {

// The root of every pooled copy; subclasses react to being handed out and taken back.
class PoolMember : public Core::SmartScript {
public:
    Engine::Ref<PoolType> _poolType;

    // After the copy has been placed and activated.
    virtual void OnSpawn() {}
    // When the copy is taken back, before it is deactivated: its tweens stop where they are.
    virtual void OnDispose();

    void Init(PoolType* poolType) { _poolType = poolType; }
};

}  // namespace Zub
