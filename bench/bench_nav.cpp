// Navigation: baking a field with obstacles, a path across it, and one step of a walking crowd.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/core/Application.h"
#include "engine/math/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/BoxCollider.h"

namespace {

using namespace Engine;

// A 50 x 50 m floor with 100 boxes of 1-2 m scattered over it (the same every run).
struct Field {
    std::unique_ptr<Application> app;
    Scene* scene = nullptr;

    Field() {
        app = std::make_unique<Application>(BenchSupport::Headless());
        scene = &app->CreateScene("Field");
        SceneObject* floor = scene->CreateObject("Floor");
        floor->GetTransform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->SetSize({50, 1, 50});
        Random::InitState(5);
        for (int i = 0; i < 100; ++i) {
            SceneObject* box = scene->CreateObject("Box");
            box->GetTransform().SetPosition({Random::Range(-22.0f, 22.0f), 1, Random::Range(-22.0f, 22.0f)});
            box->GetTransform().SetEulerAngles({0, Random::Range(0.0f, 90.0f), 0});
            box->AddComponent<BoxCollider>()->SetSize(
                {Random::Range(1.0f, 2.0f), 2, Random::Range(1.0f, 2.0f)});
        }
    }
    Vector3 Open() {
        NavMeshHit hit;
        for (;;)
            if (NavMesh::SamplePosition({Random::Range(-24.0f, 24.0f), 0, Random::Range(-24.0f, 24.0f)}, hit,
                                        0.5f))
                return hit.position;
    }
};

void BM_NavBake(benchmark::State& state) {
    Field field;
    std::vector<NavTriangle> geometry = NavMesh::SceneGeometry();
    for (auto _ : state) {
        NavMeshBakeResult r = NavMesh::Bake(geometry);
        if (!r.ok) state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(r.polygons);
    }
}
BENCHMARK(BM_NavBake)->Unit(benchmark::kMillisecond);

void BM_NavPath(benchmark::State& state) {
    Field field;
    if (!NavMesh::Bake().ok) state.SkipWithError("no mesh");
    for (auto _ : state) {
        NavMeshPath p = NavMesh::CalculatePath({-24, 0, -24}, {24, 0, 24});
        if (p.status != NavMeshPathStatus::PathComplete) state.SkipWithError("no path across the field");
        benchmark::DoNotOptimize(p.corners.data());
    }
}
BENCHMARK(BM_NavPath)->Unit(benchmark::kMicrosecond);

void BM_CrowdStep(benchmark::State& state) {
    Field field;
    if (!NavMesh::Bake().ok) state.SkipWithError("no mesh");
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < state.range(0); ++i) {
        SceneObject* o = field.scene->CreateObject("Agent");
        o->GetTransform().SetPosition(field.Open());
        auto* a = o->AddComponent<NavMeshAgent>();
        a->radius = 0.4f;
        agents.push_back(a);
    }
    NavWorld& world = field.app->Get<NavWorld>();
    int steps = 0;
    for (auto _ : state) {
        if (steps++ % 100 == 0) {
            // Fresh destinations now and then, so that the crowd keeps walking.
            state.PauseTiming();
            for (NavMeshAgent* a : agents) a->SetDestination(field.Open());
            state.ResumeTiming();
        }
        world.StepCrowd(0.02f);
    }
}
BENCHMARK(BM_CrowdStep)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
