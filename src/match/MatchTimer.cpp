#include "src/match/MatchTimer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"
#include "src/match/EnemyFightSystem.h"
#include "src/match/MatchLabel.h"
#include "src/utilities/AppOf.h"

void MatchTimer::StartRound() {
    EnableTimer();
    ResetTimer();
    roundStarted = true;
}

void MatchTimer::ResetTimer() {
    ++resets_;
    roundFinished = false;
    roundStarted = false;
    timeLeft = roundTime;
    ShowFill(1);
    ShowSeconds(timeLeft);
}

void MatchTimer::EnableTimer() { GameObject().SetActive(true); }

void MatchTimer::DisableTimer() { GameObject().SetActive(false); }

void MatchTimer::Start() {
    // Before the first round the full clock reads the whole round.
    if (!roundStarted && timeLeft <= 0) ShowSeconds(roundTime);
    referee_ = EnemyFightSystem::instance.In(GetScene());
    if (EnemyFightSystem* referee = referee_.Get()) {
        // A plain capture is safe: the token drops the handler in OnDestroy at the latest.
        fightStarted_ = referee->OnFightStarted.Connect([this] { StartRound(); });
    }
}

void MatchTimer::OnDestroy() { fightStarted_.Reset(); }

void MatchTimer::Update() {
    if (!roundStarted || roundFinished) return;
    // The round is drawn in the first frame that begins with no time left.
    if (timeLeft <= 0) {
        const unsigned resetsBefore = resets_;
        RoundFinished.Invoke();
        // The match resets the clock from inside the event: then it is ready for the next round
        // and must stay full, not be marked run out or counted down once more.
        if (resets_ != resetsBefore) return;
        roundFinished = true;
        roundStarted = false;
        DisableTimer();
    }
    timeLeft -= Zub::Utilities::AppOf(*this).DeltaTime();
    ShowFill(roundTime > 0 ? timeLeft / roundTime : 0);
    ShowSeconds(timeLeft);
}

// Counted up to the next whole second, as a clock reads: "1" until the very end, never "0"
// while time is left.
void MatchTimer::ShowSeconds(float left) {
    Engine::Component* label = secondsText.Get();
    if (!label) return;
    const int seconds = std::max(0, static_cast<int>(std::ceil(left - 1e-4f)));
    std::string text = std::to_string(seconds);
    if (MatchLabel::GetText(label) != text) MatchLabel::SetText(label, text);
}

void MatchTimer::ShowFill(float fraction) {
    if (Engine::Image* image = timerImage.Get()) image->SetFillAmount(fraction);
}

ENGINE_REGISTER_COMPONENT(MatchTimer, Engine::Behaviour)
    .Field("timerImage", &MatchTimer::timerImage)
    .Field("secondsText", &MatchTimer::secondsText)
    .Field("roundTime", &MatchTimer::roundTime)
    .Field("timeLeft", &MatchTimer::timeLeft)
    .Field("roundFinished", &MatchTimer::roundFinished)
    .Field("roundStarted", &MatchTimer::roundStarted)
    .Operation("StartRound", &MatchTimer::StartRound)
    .Operation("ResetTimer", &MatchTimer::ResetTimer)
    .Operation("EnableTimer", &MatchTimer::EnableTimer)
    .Operation("DisableTimer", &MatchTimer::DisableTimer);
