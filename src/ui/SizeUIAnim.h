#pragma once
#include "src/ui/UIAnim.h"

namespace Zub::UI {

// Shrinks the element while pressed: its uniform scale goes to `to` and back to `from`.
class SizeUIAnim : public UIAnim {
public:
    float from = 1;
    float to = 0.9f;
    // `to` and `from` are added to the scale the element has when each tween starts.
    bool _isRelative = false;

    void Positive() override;
    void Negative() override;

private:
    void ScaleTo(float value);
};

}  // namespace Zub::UI
