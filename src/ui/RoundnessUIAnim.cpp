/*
 * Animates the corner radii of a list of images between a resting and a pressed value. Awake
 * settles the list and records the resting radii; Positive and Negative then start one tween per
 * image through AnimateTo.
 */
#include "src/ui/RoundnessUIAnim.h"

#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"
#include "engine/tween/Tweens.h"

namespace Zub::UI {

void RoundnessUIAnim::Awake() {
    if (targets.empty())
        for (Engine::RoundedImage* image : GameObject().GetComponentsInChildren<Engine::RoundedImage>())
            targets.push_back(image);
    // Replaces any value set on the field, unless there is no first target to read.
    if (!targets.empty() && targets.front()) originalRadius = targets.front()->CornerRadii();
}

void RoundnessUIAnim::Positive() { AnimateTo(to); }

// Only the x radius of the first target counts: if the first image had 8 and the second 20, both
// go to 8.
void RoundnessUIAnim::Negative() { AnimateTo(originalRadius.x); }

void RoundnessUIAnim::AnimateTo(float radius) {
    for (auto& ref : targets) {
        Engine::RoundedImage* image = ref.Get();
        if (!image) continue;
        Engine::Tweens::To([image] { return image->CornerRadii().x; },
                           [image](float r) { image->SetCornerRadius(r); }, radius, duration)
            .SetTarget(static_cast<const Engine::Object*>(image));
    }
}

}  // namespace Zub::UI

using Zub::UI::RoundnessUIAnim;

ENGINE_REGISTER_COMPONENT(Zub::UI::RoundnessUIAnim, Zub::UI::UIAnim)
    .Field("to", &RoundnessUIAnim::to)
    .Field("targets", &RoundnessUIAnim::targets)
    .Field("originalRadius", &RoundnessUIAnim::originalRadius);
