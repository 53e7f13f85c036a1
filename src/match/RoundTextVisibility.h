#pragma once
#include "engine/core/Component.h"

class MatchSystem;

// The referee writes its encouragement whenever the thumbs are apart in height, in play or not;
// this shows the label only while a round is being played, so that it never stands beside the
// tap prompt or a result banner, and, if asked, only while the thumbs touch, so that "ESCAPE THE
// PIN!" never shows with no pin to escape.
class RoundTextVisibility : public Engine::Behaviour {
public:
    // Any component on the label's object.
    Engine::Ref<Engine::Component> label;
    Engine::Ref<MatchSystem> match;
    bool onlyWhileTouching = false;

    void LateUpdate() override;
};
