#pragma once
#include <vector>

#include "engine/math/Color.h"
#include "engine/ui/Graphic.h"
#include "src/ui/UIAnim.h"

namespace Zub::UI {

// Tints the target graphics while pressed and brings back the colours they had at creation.
class ColorUIAnim : public UIAnim {
public:
    Engine::Color to{0, 0, 0, 0.7f};
    bool isAlphaOnly = false;
    // `to` is added to each graphic's recorded colour (or alpha).
    bool isRelative = false;
    // Left empty, the graphics of the object and its active descendants.
    std::vector<Engine::Ref<Engine::Graphic>> targetGraphics;
    std::vector<Engine::Color> originalColors;

    void Awake() override;
    void Positive() override;
    void Negative() override;

private:
    void Animate(Engine::Graphic& g, Engine::Color end, bool alphaOnly);
};

}  // namespace Zub::UI
