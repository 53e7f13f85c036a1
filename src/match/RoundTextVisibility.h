#pragma once
#include "engine/core/Component.h"

class MatchSystem;

// The referee writes its encouragement whenever the thumbs are apart in height, in play or not;
// this shows the label only while a round is being played, so that it never stands beside the
// tap prompt or a result banner.
class RoundTextVisibility : public Engine::Behaviour {
public:
    // Any component on the label's object.
    Engine::Ref<Engine::Component> label;
    Engine::Ref<MatchSystem> match;

    void LateUpdate() override;
};
