#include "src/level_scripting/VelocitypdateRuntime.h"

#include <algorithm>
#include <limits>

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "engine/input/Input.h"
#include "src/level_scripting/ScriptingSupport.h"
#include "src/utilities/AppOf.h"

void VelocitypdateRuntime::Start() {
    if (Engine::SceneObject* o = objToChangeVelocity.Get()) initialPos = o->GetTransform().Position();
    if (Engine::SceneObject* e = refTransformToFinish.Get()) finalpos = e->GetTransform().Position();
    // An end marker level with the object in z leaves no way to go along z: such a run takes no
    // time and only draws x and y in, instead of dividing by its zero duration.
    const float distanceZ = finalpos.z - initialPos.z;
    timeNeeded = distanceZ == 0 ? 0 : distanceZ * 2 / (initialVelocityZ + finalVelocityZ);
    accelerationZ = timeNeeded == 0 ? 0 : (finalVelocityZ - initialVelocityZ) / timeNeeded;
}

void VelocitypdateRuntime::Update() {
    auto& app = Zub::Utilities::AppOf(*this);
    // The z movement waits for running, which this class switches only in InitialFuntion and
    // FinalFunction. UpdateVelocity places x and y whatever its value.
    if (running)
        if (Engine::SceneObject* o = objToChangeVelocity.Get())
            o->GetTransform().Translate(currentVelocity * app.DeltaTime(), Engine::Space::Self);
    // A development shortcut for trying the run without its trigger.
    if (app.GetInput().GetKeyDown(Engine::KeyCode::I)) StartTransitionDelayed(0);
}

void VelocitypdateRuntime::StartTransitionDelayed(float f) {
    Scripting::AfterDelay(*this, f, [this] { StartTransition(); });
}

void VelocitypdateRuntime::StartTransition() {
    EventDelayedTask* task = eventDelayedTask.Get();
    if (!task) return;
    task->eventAtStart = eventAtStart;
    task->eventAtFinish = eventAtFinish;
    task->acionAtUpdateTransionVal += Scripting::Bind(*this, &VelocitypdateRuntime::UpdateVelocity);
    // A run of no duration finishes at the task's next step.
    task->speed = timeNeeded == 0 ? std::numeric_limits<float>::max() : 1.0f / timeNeeded;
    task->StartEvent();
}

void VelocitypdateRuntime::UpdateVelocity(float t) {
    // accelerationZ × t × timeNeeded, without multiplying an unbounded duration by zero.
    currentVelocity.z = timeNeeded == 0 ? 0 : initialVelocityZ + (finalVelocityZ - initialVelocityZ) * t;
    Engine::SceneObject* o = objToChangeVelocity.Get();
    Engine::SceneObject* end = refTransformToFinish.Get();
    if (!o || !end) return;
    Engine::Transform& tr = o->GetTransform();
    Engine::Vector3 p = tr.Position();
    const Engine::Vector3 target = end->GetTransform().Position();
    const float k = std::min(t * t, 1.0f);
    p.x += (target.x - p.x) * k;
    p.y += (target.y - p.y) * k;
    tr.SetPosition(p);
}

void VelocitypdateRuntime::ShutDownTransition() {
    if (EventDelayedTask* task = eventDelayedTask.Get()) task->ShutDownEvent();
}

ENGINE_REGISTER_COMPONENT(VelocitypdateRuntime, Engine::Behaviour)
    .Field("objToChangeVelocity", &VelocitypdateRuntime::objToChangeVelocity)
    .Field("refTransformToFinish", &VelocitypdateRuntime::refTransformToFinish)
    .Field("initialVelocityZ", &VelocitypdateRuntime::initialVelocityZ)
    .Field("finalVelocityZ", &VelocitypdateRuntime::finalVelocityZ)
    .Field("running", &VelocitypdateRuntime::running)
    .Field("eventDelayedTask", &VelocitypdateRuntime::eventDelayedTask)
    .ZUB_SHARED_EVENT_LIST(VelocitypdateRuntime, eventAtStart)
    .ZUB_SHARED_EVENT_LIST(VelocitypdateRuntime, eventAtFinish)
    .Operation("StartTransitionDelayed", &VelocitypdateRuntime::StartTransitionDelayed)
    .Operation("UpdateVelocity", &VelocitypdateRuntime::UpdateVelocity)
    .Operation("ShutDownTransition", &VelocitypdateRuntime::ShutDownTransition)
    .Operation("InitialFuntion", &VelocitypdateRuntime::InitialFuntion)
    .Operation("FinalFunction", &VelocitypdateRuntime::FinalFunction);
