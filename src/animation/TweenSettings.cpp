/*
 * Gives callers one way to read the tween settings, and registers the asset's fields by name.
 */
#include "src/animation/TweenSettings.h"

#include "engine/data/Register.h"

namespace Zub::Animations {

const TweenSettings& TweenSettings::Current() {
    if (const TweenSettings* s = Instance()) return *s;
    // Built on the first call that finds no asset and kept afterwards, so the returned reference
    // stays valid.
    static const TweenSettings defaults;
    return defaults;
}

}  // namespace Zub::Animations

using Zub::Animations::TweenSettings;

ENGINE_REGISTER_ASSET(Zub::Animations::TweenSettings, Engine::Asset)
    .Field("killDelay", &TweenSettings::killDelay)
    .Field("UIPunch", &TweenSettings::UIPunch)
    .Field("GameplayPunch", &TweenSettings::GameplayPunch)
    .Field("UIShake", &TweenSettings::UIShake)
    .Field("GameplayShake", &TweenSettings::GameplayShake);
