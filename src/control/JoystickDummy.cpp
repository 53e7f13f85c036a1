#include "src/control/JoystickDummy.h"

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "src/control/ControlMath.h"
#include "src/utilities/AppOf.h"

void JoystickDummy::Start() { Zub::Utilities::AppOf(*this).SetTargetFrameRate(60); }

void JoystickDummy::Update() {
    Engine::Transform* k = knob.Get();
    if (!k) return;
    // A non-positive radius is bad level data; holding the knob at the centre keeps NaNs out of
    // everything that reads the output.
    const float r = radius > 0 ? radius : 0.0f;
    Engine::Vector3 offset = k->LocalPosition();
    // The whole vector is scaled, local x included, although the output ignores x.
    if (offset.Magnitude() > r) {
        offset = ControlMath::OntoCircle(offset, r);
        k->SetLocalPosition(offset);
    }
    output = ControlMath::StickFromKnobOffset(offset, r);
}

ENGINE_REGISTER_COMPONENT(JoystickDummy, Engine::Behaviour)
    .Field("knob", &JoystickDummy::knob)
    .Field("radius", &JoystickDummy::radius)
    .Field("output", &JoystickDummy::output);
