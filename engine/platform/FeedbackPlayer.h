#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/data/EventList.h"

namespace Engine {

// A designer-made feedback sequence started by one call: an optional vibration, then the calls
// configured in `feedbacks` (a sound, a flash, a camera shake, ...).
class FeedbackPlayer : public Behaviour {
public:
    int vibrationDuration = 0;  // milliseconds; 0 for none
    int vibrationAmplitude = -1;
    EventList feedbacks;

    // Does nothing while the player is disabled or its object inactive.
    void PlayFeedbacks();
    int PlayCount() const { return plays_; }

private:
    int plays_ = 0;
};

}  // namespace Engine
