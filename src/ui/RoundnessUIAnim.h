#pragma once
#include <vector>

#include "engine/math/Vector.h"
#include "engine/ui/RoundedImage.h"
#include "src/ui/UIAnim.h"

namespace Zub::UI {

// Rounds the corners of the target images while pressed. All four corners follow one value, so
// corners that differed before end up equal after one press.
class RoundnessUIAnim : public UIAnim {
public:
    float to = 12;
    // Left empty, the rounded images of the object and its active descendants.
    std::vector<Engine::Ref<Engine::RoundedImage>> targets;
    // The first target's corner radii at creation.
    Engine::Vector4 originalRadius;

    void Awake() override;
    void Positive() override;
    void Negative() override;

private:
    void AnimateTo(float radius);
};

}  // namespace Zub::UI
