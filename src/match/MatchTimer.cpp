#include "src/match/MatchTimer.h"

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"
#include "src/match/EnemyFightSystem.h"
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
}

void MatchTimer::EnableTimer() { GameObject().SetActive(true); }

void MatchTimer::DisableTimer() { GameObject().SetActive(false); }

void MatchTimer::Start() {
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
}

void MatchTimer::ShowFill(float fraction) {
    if (Engine::Image* image = timerImage.Get()) image->SetFillAmount(fraction);
}

ENGINE_REGISTER_COMPONENT(MatchTimer, Engine::Behaviour)
    .Field("timerImage", &MatchTimer::timerImage)
    .Field("roundTime", &MatchTimer::roundTime)
    .Field("timeLeft", &MatchTimer::timeLeft)
    .Field("roundFinished", &MatchTimer::roundFinished)
    .Field("roundStarted", &MatchTimer::roundStarted)
    .Operation("StartRound", &MatchTimer::StartRound)
    .Operation("ResetTimer", &MatchTimer::ResetTimer)
    .Operation("EnableTimer", &MatchTimer::EnableTimer)
    .Operation("DisableTimer", &MatchTimer::DisableTimer);
