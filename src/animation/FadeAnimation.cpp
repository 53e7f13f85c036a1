/*
 * Builds alpha tweens for the target object: one for its sprite renderer and one for each
 * interface graphic in its hierarchy that is not excluded. The handle returned is the first
 * graphic's, or the sprite's when no graphic was taken.
 */
#include "src/animation/FadeAnimation.h"

#include <stdexcept>

#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"
#include "src/animation/AvoidChildrenFade.h"

namespace Zub::Animations {

namespace {

// Works on anything with a color member. The lambdas hold a raw pointer, so the component has to
// outlive the tween.
template <class T>
Engine::TweenHandle FadeOf(T& coloured, float alpha, float seconds) {
    T* p = &coloured;
    return Engine::Tweens::Fade([p] { return p->color; }, [p](Engine::Color c) { p->color = c; }, alpha,
                                seconds)
        .SetTarget(static_cast<const Engine::Object*>(p));
}

}  // namespace

Engine::TweenHandle FadeAnimation::CreateTween() {
    Engine::SceneObject& object = Target()->GameObject();
    Engine::TweenHandle result;
    if (auto* sprite = object.GetComponent<Engine::SpriteRenderer>())
        result = FadeOf(*sprite, CalculatedTo(), CalculatedDuration());

    std::vector<Engine::Graphic*> taken;
    for (Engine::Graphic* g : object.GetComponentsInChildren<Engine::Graphic>()) {
        const Engine::SceneObject& owner = g->GameObject();
        // The marker excludes only the object that carries it: graphics on unmarked objects below
        // it are still taken. This animation's own object is taken even when marked.
        if (&owner == &GameObject() ||
            !owner.GetComponent<_3rd::Zub_Scripts::Animations::AvoidChildrenFade>())
            taken.push_back(g);
    }
    for (size_t i = 0; i < taken.size(); ++i) {
        Engine::TweenHandle t = FadeOf(*taken[i], CalculatedTo(), CalculatedDuration());
        if (_isFrom) t.From();
        // Only the first graphic's fade is this component's; the others run once on their own.
        if (i == 0) result = t;
    }
    // Reached with an empty handle when there is no sprite and every graphic was excluded or none
    // exists.
    if (!result)
        throw std::runtime_error("FadeAnimation on '" + object.Name() +
                                 "': there is neither a maskable graphic nor a sprite renderer to fade");
    return result;
}

}  // namespace Zub::Animations

ENGINE_REGISTER_COMPONENT(Zub::Animations::FadeAnimation, Zub::Animations::DAnimation);
ENGINE_REGISTER_COMPONENT(_3rd::Zub_Scripts::Animations::AvoidChildrenFade, Engine::Behaviour);
