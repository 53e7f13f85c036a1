// The gameplay kit: many ragdolls knocked over at once, and the allocation-free overlap.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/core/Application.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/SceneLoader.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "src/gameplay/RagdollOperations.h"
#include "src/utilities/SexyOverlap.h"

namespace {
// Counts calls to the replaced operator new over the whole process, not just this file's own code.
// A benchmark therefore reads it before and after its timed loop and uses the difference. Relaxed
// order is enough because only the total matters.
std::atomic<long> allocations{0};
}

// The replacements pair malloc with free, which the compiler cannot see through.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failed allocation here, so an empty
    // request asks for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Forwards to the scalar form, so an array allocation is counted once.
void* operator new[](std::size_t size) { return operator new(size); }
// The memory comes from malloc, so every form of delete has to hand it to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using namespace Engine;

ApplicationOptions Headless() { return BenchSupport::Headless(ProjectAssetsDir()); }

// The sample's dummies, `count` of them in rows on a floor; all pushed at once from the front,
// then the one physics step after the push is timed.
void BM_RagdollPush(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Application app(Headless());
    Prefab& dummy = *app.Assets().Load<Prefab>("Prefabs/KitDummy");
    size_t bodies = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Scene& scene = app.CreateScene("Ragdolls");
        SceneObject* floor = scene.CreateObject("Floor");
        floor->GetTransform().SetPosition({0, -0.1f, 0});
        // The floor is 0.2 thick and centred at y = -0.1, which puts its top at y = 0, where the
        // dummies are placed.
        floor->AddComponent<BoxCollider>()->SetSize({60, 0.2f, 60});
        SceneObject* attacker = scene.CreateObject("Attacker");
        attacker->GetTransform().SetPosition({0, 1, -10});
        std::vector<Zub::RagdollOperations*> ragdolls;
        for (int i = 0; i < count; ++i) {
            SceneObject* d = Instantiate(dummy);
            // Ten to a row, centred on x = 0: column 0 stands at -5.4 and column 9 at 5.4. Dummy
            // 23 is column 3 of row 2, so it stands at x = -1.8, z = 3.
            d->GetTransform().SetPosition(
                {static_cast<float>(i % 10) * 1.2f - 5.4f, 0, static_cast<float>(i / 10) * 1.5f});
            auto* r = d->GetComponentInChildren<Zub::RagdollOperations>();
            // With no delay the push falls within the single frame stepped after PushAway; a
            // longer one would leave the timed step without it.
            r->_pushAwayForceDelay = 0;
            ragdolls.push_back(r);
        }
        app.Step(0.02f);
        for (auto* r : ragdolls) r->PushAway(&attacker->GetTransform());
        // The push lands when the routines resume after this frame's physics.
        app.Step(0.02f);
        PhysicsWorld& world = app.Get<PhysicsWorld>();
        bodies = world.BodyCount();
        state.ResumeTiming();
        // Steps the physics world directly rather than through the application, so the rest of a
        // frame stays out of the figure.
        world.FixedStep(0.02f);
    }
    state.counters["bodies"] = static_cast<double>(bodies);
}
// The fixed count bounds the untimed scene building, which the library would otherwise repeat
// until it had gathered enough timed work.
BENCHMARK(BM_RagdollPush)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(40);

// A sphere cast among 1,000 colliders scattered through a 20 m cube; counts the allocations
// made inside the timed casts.
void BM_OverlapSphereNonAlloc(benchmark::State& state) {
    Application app(Headless());
    Scene& scene = app.CreateScene("Overlaps");
    // A fixed seed gives the same scatter, and so the same hits, on every run.
    Random::InitState(11);
    for (int i = 0; i < 1000; ++i) {
        SceneObject* o = scene.CreateObject("Thing");
        o->GetTransform().SetPosition(
            {Random::Range(-10.0f, 10.0f), Random::Range(-10.0f, 10.0f), Random::Range(-10.0f, 10.0f)});
        if (i % 2)
            o->AddComponent<SphereCollider>()->SetRadius(0.3f);
        else
            o->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    }
    SceneObject* seeker = scene.CreateObject("Seeker");
    // Kept inactive until the component is configured, so that it never becomes active with
    // automatic casting still on.
    seeker->SetActive(false);
    seeker->AddComponent<SphereCollider>()->SetRadius(2.5f);
    auto* overlap = seeker->AddComponent<Zub::SexyOverlap>();
    overlap->_autoCastInUpdate = false;
    seeker->SetActive(true);
    app.StepFrames(2, 0.02f);
    // One cast before the count begins, so that storage it may set up on first use is not charged
    // to the timed casts.
    overlap->Cast();
    long before = allocations.load();
    for (auto _ : state) {
        overlap->Cast();
        benchmark::DoNotOptimize(overlap->AllTouched().data());
    }
    // Read before the counters are filled, because inserting into their map allocates through the
    // same operator new.
    const long made = allocations.load() - before;
    state.counters["found"] = static_cast<double>(overlap->AllTouched().size());
    state.counters["allocs_per_cast"] = static_cast<double>(made) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OverlapSphereNonAlloc)->Unit(benchmark::kMicrosecond);

}  // namespace
