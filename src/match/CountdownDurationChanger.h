#pragma once
#include "engine/core/Component.h"

// A tester's control: each press cycles the pin countdown through 3, 2 and 1 seconds.
class CountdownDurationChanger : public Engine::Behaviour {
public:
    // Any component on the label's object (interface or scene text).
    Engine::Ref<Engine::Component> textDuration;
    float duration = 3;

    void Start() override;

    void ToggleDuration();

private:
    void ShowDuration();
};
