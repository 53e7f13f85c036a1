/*
 * Tweens a set of graphics to a pressed look and back. Awake fills two lists paired by index, the
 * graphics and their colours; Positive and Negative both work from the recorded colours, not the
 * current ones, so repeated presses do not drift.
 */
#include "src/ui/ColorUIAnim.h"

#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"
#include "engine/tween/Tweens.h"

namespace Zub::UI {

void ColorUIAnim::Awake() {
    if (targetGraphics.empty())
        for (Engine::Graphic* g : GameObject().GetComponentsInChildren<Engine::Graphic>())
            targetGraphics.push_back(g);
    // A null graphic still gets an entry, so the colours after it stay paired with their own
    // graphics.
    for (auto& g : targetGraphics) originalColors.push_back(g ? g->color : Engine::Color{});
}

void ColorUIAnim::Positive() {
    for (size_t k = 0; k < targetGraphics.size() && k < originalColors.size(); ++k) {
        Engine::Graphic* g = targetGraphics[k].Get();
        if (!g) continue;
        const Engine::Color& recorded = originalColors[k];
        Engine::Color end = to;
        // A recorded red of 0.2 with `to.r` at 0.3 ends at 0.5; the sum is not clamped here.
        if (isRelative) end = {recorded.r + to.r, recorded.g + to.g, recorded.b + to.b, recorded.a + to.a};
        Animate(*g, end, isAlphaOnly);
    }
}

void ColorUIAnim::Negative() {
    for (size_t k = 0; k < targetGraphics.size() && k < originalColors.size(); ++k)
        if (Engine::Graphic* g = targetGraphics[k].Get()) Animate(*g, originalColors[k], isAlphaOnly);
}

void ColorUIAnim::Animate(Engine::Graphic& g, Engine::Color end, bool alphaOnly) {
    Engine::Graphic* target = &g;
    auto get = [target] { return target->color; };
    auto set = [target](Engine::Color c) { target->color = c; };
    // Only the end's alpha is handed on, so `to`'s red, green and blue play no part in this mode.
    if (alphaOnly) {
        Engine::Tweens::Fade(get, set, end.a, duration).SetTarget(static_cast<const Engine::Object*>(target));
    } else {
        Engine::Tweens::Color(get, set, end, duration).SetTarget(static_cast<const Engine::Object*>(target));
    }
}

}  // namespace Zub::UI

using Zub::UI::ColorUIAnim;

ENGINE_REGISTER_COMPONENT(Zub::UI::ColorUIAnim, Zub::UI::UIAnim)
    .Field("to", &ColorUIAnim::to)
    .Field("isAlphaOnly", &ColorUIAnim::isAlphaOnly)
    .Field("isRelative", &ColorUIAnim::isRelative)
    .Field("targetGraphics", &ColorUIAnim::targetGraphics)
    .Field("originalColors", &ColorUIAnim::originalColors);
