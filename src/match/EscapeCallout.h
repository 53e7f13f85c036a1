#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/Text.h"

class EnemyFightSystem;
class MatchSystem;

// Says so for a moment when a pin's countdown breaks off inside a round: the thumb that was
// underneath got out ("RIGHT ESCAPES!"). With two people on one device the one who escaped has
// earned the shout as much as the one who pins.
class EscapeCallout : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Text> label;
    Engine::Ref<MatchSystem> match;
    // What is called when the player's thumb (the left one) or the opponent's got out.
    std::string heroEscapes = "LEFT ESCAPES!";
    std::string enemyEscapes = "RIGHT ESCAPES!";
    // Seconds the call stays up, unless the thumbs meet again sooner.
    float seconds = 1.2f;

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void CountdownBrokeOff();

    Engine::Ref<EnemyFightSystem> referee_;
    Engine::Subscription finished_;
    // Who was underneath in the last counted frame: +1 the player's thumb, -1 the opponent's.
    int under_ = 0;
    double hideAt_ = -1;
};
