#pragma once
#include "engine/core/Component.h"
#include "engine/ui/Image.h"

namespace Zub::UI {

// A progress bar: every frame the image's fill follows the fraction a subclass computes, at
// once or, with `_lerp` set, closing that share of the gap per frame.
class FillBarBase : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Image> _image;
    // Below 0: no smoothing. Above 1 counts as 1.
    float _lerp = -1;
    float _desired = 0;

    void Update() override;
    // The fraction to show, 0..1.
    virtual float Calculate() = 0;
};

}  // namespace Zub::UI
