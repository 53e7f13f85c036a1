/*
 * Start and Apply work on the same application but are independent: Start sets the target frame
 * rate and turns logging off, while the physics step, lights and post-processing layers keep their
 * current settings until Apply is invoked, for instance through its registered operation.
 */
#include "src/tools/FPSBooster.h"

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/data/Register.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PostProcessLayer.h"
#include "src/utilities/AppOf.h"

namespace Zub::Utilities {

void FPSBooster::Start() {
    Engine::Application& app = AppOf(*this);
    app.SetTargetFrameRate(_desiredFPS);
    app.SetLogEnabled(false);
}

// With the default _physFPS of 33 the step becomes 1/33, about 0.03 seconds. The sweeps touch what
// the active scene holds at the time of the call, so a light added later keeps its own shadow
// setting until the next call.
void FPSBooster::Apply() {
    auto& app = AppOf(*this);
    // A rate of zero or below would make the step infinite; the current step stays then.
    if (_physFPS > 0) app.SetFixedDeltaTime(1.0f / _physFPS);
    Engine::Scene& scene = app.ActiveScene();
    for (Engine::Light* light : scene.FindAll<Engine::Light>(true)) light->shadows = _shadows;
    for (Engine::PostProcessLayer* layer : scene.FindAll<Engine::PostProcessLayer>(true))
        layer->SetEnabled(_pp);
}

}  // namespace Zub::Utilities

ENGINE_REGISTER_COMPONENT(Zub::Utilities::FPSBooster, Engine::Behaviour)
    .Field("_desiredFPS", &Zub::Utilities::FPSBooster::_desiredFPS)
    .Field("_physFPS", &Zub::Utilities::FPSBooster::_physFPS)
    .Field("_shadows", &Zub::Utilities::FPSBooster::_shadows)
    .Field("_pp", &Zub::Utilities::FPSBooster::_pp)
    .Operation("Apply", &Zub::Utilities::FPSBooster::Apply);
