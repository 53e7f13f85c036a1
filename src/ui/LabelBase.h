#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace Zub::UI {

// A label that polls its text: every frame (a negative rate), once (0), or at a fixed period of
// game time after a first wait.
class LabelBase : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Text> _label;
    std::string _preText;

    virtual float UpdateRate() const { return -1; }
    virtual float StartRate() const { return 0; }
    virtual std::string GetText() = 0;

    void Start() override;
    void Update() override;
    void Redraw();

private:
    double _nextRedraw = -1;
};

// "LEVEL 3": the level the player is on.
class LevelLabel : public LabelBase {
public:
    float UpdateRate() const override { return 999; }
    float StartRate() const override { return 0.1f; }
    std::string GetText() override;
};

// Frames per second, four times a second.
class FPSLabel : public LabelBase {
public:
    float UpdateRate() const override { return 0.25f; }
    std::string GetText() override;
};

// One phrase picked once, for every text on its object.
class RandomPhraseLabel : public Engine::Behaviour {
public:
    std::vector<std::string> _phrases;

    void Start() override;
};

}  // namespace Zub::UI
