/*
 * Shifts the object's local y once, in Start, when the safe area is shorter than the screen.
 */
#include "src/ui/SafeZoneOffsetY.h"

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "src/core/CoreSettings.h"
#include "src/utilities/AppOf.h"

namespace Zub {

void SafeZoneOffsetY::Start() {
    Engine::Application& app = Zub::Utilities::AppOf(*this);
    // Only heights matter: a safe height of 2300 on a 2400 screen gets the offset, 2400 does not.
    if (app.SafeArea().height >= static_cast<float>(app.ScreenHeight())) return;
    Engine::Transform& t = GetTransform();
    Engine::Vector3 p = t.LocalPosition();
    p.y += static_cast<float>(Core::CoreSettings::Current().safeZoneOffset);
    t.SetLocalPosition(p);
}

}  // namespace Zub

ENGINE_REGISTER_COMPONENT(Zub::SafeZoneOffsetY, Zub::Core::SmartScript);
