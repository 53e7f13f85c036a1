/*
 * Times the virtual camera system's late-update step while the brain has a blend in progress. The
 * setup runs that step once to let the brain take a camera, raises another camera's priority and
 * runs it again to start a blend. The timed loop then calls the step directly, without the rest of
 * a frame.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchSupport.h"
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/vcam/CameraBrain.h"
#include "engine/vcam/VirtualCamera.h"
#include "engine/vcam/VirtualCameraSystem.h"

namespace {

// N virtual cameras with follow and look-at targets and noise, one real camera whose brain is
// always mid-blend between two of them: the work of one frame's camera step.
void BM_VcamBrain(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Engine::Application app(BenchSupport::Headless());
    Engine::Scene& scene = app.CreateScene("Bench");
    Engine::SceneObject* target = scene.CreateObject("Target");
    Engine::SceneObject* cam = scene.CreateObject("Main Camera");
    cam->AddComponent<Engine::Camera>();
    auto* brain = cam->AddComponent<Engine::CameraBrain>();
    // So long, in seconds, that the blend cannot finish during the run.
    brain->blendTime = 1e9f;
    std::vector<Engine::VirtualCamera*> vcams;
    for (int i = 0; i < n; ++i) {
        auto* v = scene.CreateObject("V" + std::to_string(i))->AddComponent<Engine::VirtualCamera>();
        // Priorities run from 0 to 6, so the 100 given later to camera 0 beats them all.
        v->priority = i % 7;
        v->follow = &target->GetTransform();
        v->lookAt = &target->GetTransform();
        v->noise.amplitudeGain = 1;
        v->noise.seed = i;
        vcams.push_back(v);
    }
    auto& system = app.Get<Engine::VirtualCameraSystem>();
    system.AfterLateUpdate();
    vcams[0]->SetPriority(100);
    system.AfterLateUpdate();
    // Without a blend only one camera would count towards the output, and the figure would mean
    // something else.
    if (!brain->IsBlending()) state.SkipWithError("no blend running");
    for (auto _ : state) {
        system.AfterLateUpdate();
        benchmark::DoNotOptimize(brain->Output());
    }
}
BENCHMARK(BM_VcamBrain)->Arg(100);

}  // namespace
