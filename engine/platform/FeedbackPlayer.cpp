/*
 * Plays one feedback by requesting an optional vibration from the Vibration service and then
 * invoking the configured calls; the registration makes its fields and PlayFeedbacks available by
 * name.
 */
#include "engine/platform/FeedbackPlayer.h"

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "engine/platform/Vibration.h"

namespace Engine {

void FeedbackPlayer::PlayFeedbacks() {
    if (!IsActiveAndEnabled()) return;
    // Counted after the check, so calls ignored while disabled do not show in PlayCount.
    ++plays_;
    if (vibrationDuration > 0)
        Application::Of(GetScene()).Get<Vibration>().Vibrate(vibrationDuration, vibrationAmplitude);
    feedbacks.Invoke();
}

}  // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::FeedbackPlayer, Engine::Behaviour)
    .Field("vibrationDuration", &Engine::FeedbackPlayer::vibrationDuration)
    .Field("vibrationAmplitude", &Engine::FeedbackPlayer::vibrationAmplitude)
    .Field("feedbacks", &Engine::FeedbackPlayer::feedbacks)
    .Operation("PlayFeedbacks", &Engine::FeedbackPlayer::PlayFeedbacks);
