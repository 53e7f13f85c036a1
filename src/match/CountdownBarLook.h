#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class EnemyFightSystem;
class TwoPlayerMode;

// Tells at a glance whose pin the countdown bar counts: its fill takes one colour while the
// player holds the opponent down and another while the player is held. With two players on one
// device the colours are the sides' own and the label on the bar names the side that pins.
class CountdownBarLook : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Image> fill;
    Engine::Ref<Engine::Text> label;
    Engine::Color pinColor{0.4f, 0.73f, 0.42f, 1};
    Engine::Color pinnedColor{0.94f, 0.33f, 0.31f, 1};
    Engine::Color leftColor{0.31f, 0.76f, 0.97f, 1};
    Engine::Color rightColor{1, 0.72f, 0.3f, 1};
    std::string leftText = "LEFT";
    std::string rightText = "RIGHT";

    void Start() override;
    // After the referee has judged the frame.
    void LateUpdate() override;

private:
    Engine::Ref<EnemyFightSystem> referee_;
    Engine::Ref<TwoPlayerMode> players_;
};
