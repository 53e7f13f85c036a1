/*
 * Makes copies of template objects, on a call, after one delay or over and over. SpawnTrigger and
 * TimeSpawnTrigger copy nothing themselves: they look up an ISpawner on their own object and call
 * its Spawn, which CloneSpawner and PrefabSpawner answer with a random entry of their template
 * list, parented under the spawner. TimeSpawner stands apart, with its own prefab and clock, and
 * passes no parent for its copies. CloneSpawner collects its children in Start, so that has to run
 * before a Spawn that relies on them.
 */
#include "src/gameplay/Spawners.h"

#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "engine/data/SceneLoader.h"
#include "engine/routine/Routine.h"
#include "src/utilities/AppOf.h"
#include "src/utilities/DMath.h"
#include "src/utilities/EnumerableSugar.h"

namespace Zub::Gameplay {

// The result is cached in `_spawner`. A dynamic_cast of null gives null, so an empty cache falls
// through to the scan, which takes the first component that is an ISpawner and isn't being
// destroyed. A failed scan caches nothing, and the next call searches again.
ISpawner* SpawnTrigger::Spawner() {
    if (auto* cached = dynamic_cast<ISpawner*>(_spawner.Get())) return cached;
    for (auto& c : GameObject().Components())
        if (auto* s = dynamic_cast<ISpawner*>(c.get()); s && !c->IsBeingDestroyed()) {
            _spawner = c.get();
            return s;
        }
    return nullptr;
}

Engine::SceneObject* SpawnTrigger::Trigger() {
    ISpawner* spawner = Spawner();
    if (!spawner)
        throw std::logic_error("SpawnTrigger on " + GameObject().Name() + " has no spawner on its object");
    return spawner->Spawn();
}

void TimeSpawnTrigger::Start() {
    Engine::Ref<TimeSpawnTrigger> self = this;
    // The lambda takes parameters instead of captures: a coroutine keeps its parameters in its own
    // frame, whereas captures live in the closure, which is gone once Start returns.
    auto once = [](Engine::Ref<TimeSpawnTrigger> t, float delay) -> Engine::Routine {
        co_await Engine::Seconds(delay);
        if (t) t->Trigger();
    };
    Engine::StartRoutine(*this, once(self, _delayBetweenSpawns), Engine::RoutineStop::OnDestroy);
}

void TimeSpawner::Update() {
    const double now = Zub::Utilities::AppOf(*this).Time();
    if (now < _timeOfNextSpawn || !Enabled()) return;
    // Counts from the current time, not from the due time, so a late frame causes no burst: due at
    // 5.0, seen at 5.3 with a delay of 2, the next copy comes at 7.3. The time moves on even when
    // `prefab` is empty.
    _timeOfNextSpawn = now + Utilities::DMath::RandomFloat(_delayBetweenSpawns);
    if (Engine::Object* templ = prefab.Get())
        Engine::Instantiate(*templ, GetTransform().Position(), GetTransform().Rotation());
}

void CloneSpawner::Start() {
    const auto& children = GetTransform().Children();
    if (children.empty()) throw std::logic_error(kNoChildren);
    // Appends to whatever `_prefabs` already holds. Copies spawned later also become children, but
    // they aren't collected as templates.
    for (Engine::Transform* child : children) _prefabs.emplace_back(&child->GameObject());
}

Engine::SceneObject* CloneSpawner::Spawn() {
    Engine::SceneObject* templ = Utilities::EnumerableSugar::GetRandomElement(_prefabs).Get();
    return Engine::Instantiate(*templ, GetTransform().Position(), Engine::Quaternion::Identity(),
                               &GetTransform());
}

ENGINE_REGISTER_COMPONENT(SpawnTrigger, Engine::Behaviour).Operation("Trigger", &SpawnTrigger::Trigger);
ENGINE_REGISTER_COMPONENT(TimeSpawnTrigger, SpawnTrigger)
    .Field("_delayBetweenSpawns", &TimeSpawnTrigger::_delayBetweenSpawns);
ENGINE_REGISTER_COMPONENT(TimeSpawner, Engine::Behaviour)
    .Field("prefab", &TimeSpawner::prefab)
    .Field("_delayBetweenSpawns", &TimeSpawner::_delayBetweenSpawns)
    .Field("_timeOfNextSpawn", &TimeSpawner::_timeOfNextSpawn);
ENGINE_REGISTER_COMPONENT(CloneSpawner, Engine::Behaviour)
    .Field("_prefabs", &CloneSpawner::_prefabs)
    .Operation("Spawn", &CloneSpawner::Spawn);

}  // namespace Zub::Gameplay

namespace Zub {

Engine::SceneObject* PrefabSpawner::Spawn() {
    Engine::Object* templ = Utilities::EnumerableSugar::GetRandomElement(_prefabs).Get();
    return Engine::Instantiate(*templ, GetTransform().Position(), Engine::Quaternion::Identity(),
                               &GetTransform());
}

ENGINE_REGISTER_COMPONENT(PrefabSpawner, Engine::Behaviour)
    .Field("_prefabs", &PrefabSpawner::_prefabs)
    .Operation("Spawn", &PrefabSpawner::Spawn);

ENGINE_REGISTER_ENUM(ArraySpawner::AutoCountMode, {"None", ArraySpawner::AutoCountMode::None},
                     {"X", ArraySpawner::AutoCountMode::X}, {"XZ", ArraySpawner::AutoCountMode::XZ});
// Settings only: ArraySpawner registers no operation and overrides no callback.
ENGINE_REGISTER_COMPONENT(ArraySpawner, Engine::Behaviour)
    .Field("_count", &ArraySpawner::_count)
    .Field("_step", &ArraySpawner::_step)
    .Field("_rotation", &ArraySpawner::_rotation)
    .Field("_prefabs", &ArraySpawner::_prefabs)
    .Field("_autoRebuild", &ArraySpawner::_autoRebuild)
    .Field("_scale", &ArraySpawner::_scale)
    .Field("_shuffle", &ArraySpawner::_shuffle)
    .Field("_rebuildOnStart", &ArraySpawner::_rebuildOnStart)
    .Field("_folder", &ArraySpawner::_folder)
    .Field("_fromMiddle", &ArraySpawner::_fromMiddle)
    .Field("_autoCountMode", &ArraySpawner::_autoCountMode)
    .Field("_showGizmo", &ArraySpawner::_showGizmo)
    .Field("_replayOnRebuild", &ArraySpawner::_replayOnRebuild)
    .Field("_scaleNoise", &ArraySpawner::_scaleNoise)
    .Field("_positionNoise", &ArraySpawner::_positionNoise)
    .Field("_probability", &ArraySpawner::_probability);

}  // namespace Zub
