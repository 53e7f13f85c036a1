/*
 * Registers the pooled kind as an asset whose settings are exposed to data under the quoted names.
 */
#include "src/gameplay/PoolType.h"

#include "engine/data/Register.h"

ENGINE_REGISTER_ASSET(Zub::PoolType, Engine::Asset)
    .Field("poolName", &Zub::PoolType::poolName)
    .Field("prefab", &Zub::PoolType::prefab)
    .Field("size", &Zub::PoolType::size)
    .Field("sizeUp", &Zub::PoolType::sizeUp)
    .Field("lifetime", &Zub::PoolType::lifetime);
