/*
 * Runs the match round by round. A click starts a round through StartNextRound; the referee's pin
 * events or the clock's RoundFinished end it through Win, Lose or Draw. Each of those first passes
 * TakeRoundResult, which lets one result through per round, and then has CalculateMatchResult
 * choose between another round and the end of the match. roundInPlay_ and startRoundOnClick carry
 * the state between these steps: the first is up while a round may be scored, the second while a
 * click may start one.
 */
#include "src/match/MatchSystem.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "engine/input/Input.h"
#include "src/match/EnemyFightSystem.h"
#include "src/match/MatchLabel.h"
#include "src/utilities/AppOf.h"

namespace {
const int kLookBack = Engine::Animator::StringToHash("LookBack");

void Show(const Engine::Ref<Engine::SceneObject>& o, bool shown) {
    if (Engine::SceneObject* obj = o.Get()) obj->SetActive(shown);
}
void ShowLabel(const Engine::Ref<Engine::Component>& label, bool shown) {
    if (Engine::Component* c = label.Get()) c->GameObject().SetActive(shown);
}
}  // namespace

void MatchSystem::Awake() {
    // The first match system of a scene keeps the place; a later one does not replace it.
    if (!instance.In(GetScene())) instance = this;
    startRoundOnClick = true;
}

void MatchSystem::Start() {
    // Plain captures are safe: the tokens drop the handlers in OnDestroy at the latest.
    if (MatchTimer* timer = matchTimer.Get())
        roundFinished_ = timer->RoundFinished.Connect([this] { Draw(); });
    referee_ = EnemyFightSystem::instance.In(GetScene());
    if (EnemyFightSystem* referee = referee_.Get()) {
        // Hung on the events separately from Win and Lose, so the clock is hidden even when
        // TakeRoundResult turns the result down.
        auto hideClock = [this] {
            if (MatchTimer* timer = matchTimer.Get()) timer->DisableTimer();
        };
        refereeSubscriptions_.push_back(referee->RoundSuccess.Connect([this] { Win(); }));
        refereeSubscriptions_.push_back(referee->RoundSuccess.Connect(hideClock));
        refereeSubscriptions_.push_back(referee->RoundFailure.Connect([this] { Lose(); }));
        refereeSubscriptions_.push_back(referee->RoundFailure.Connect(hideClock));
    }
}

void MatchSystem::OnDestroy() {
    roundFinished_.Reset();
    refereeSubscriptions_.clear();
}

void MatchSystem::Update() {
    if (!startRoundOnClick || !Zub::Utilities::AppOf(*this).GetInput().GetMouseButtonDown(0)) return;
    StartNextRound();
    if (Engine::Animator* a = animator.Get()) a->SetTrigger(kLookBack);
    // Stays down until ShowContinueRound raises it, so clicks during a round or after the match
    // start nothing.
    startRoundOnClick = false;
}

void MatchSystem::StartNextRound() {
    Play(nextRoundFX, kRoundStartVolume);
    if (EnemyFightSystem* referee = EnemyFightSystem::instance.Get()) {
        referee->EnablePlayerEnemyMovement();
        // Without this the referee's DetectInteraction would keep returning at its first line
        // after a pin.
        referee->fightEnd = false;
        // The referee relaxes the faces only once the nails are level again; a new round must
        // not open with the last one's glee and gloom.
        for (const auto* face : {&referee->playerEmotionChanger, &referee->enemyEmotionChanger})
            if (EmotionChanger* f = face->Get()) f->ResetFace();
    }
    if (MatchTimer* timer = matchTimer.Get()) {
        timer->EnableTimer();
        timer->StartRound();
    }
    ShowLabel(tapToStart, false);
    HideAllShortRoundResults();
    roundInPlay_ = true;
    // currentRound moves on only after a result, so this is the number of the round now opening.
    Zub::Utilities::AppOf(*this).Report("roundStart", {{"round", currentRound}});
}

void MatchSystem::ShowContinueRound() {
    MatchLabel::SetText(tapToStart.Get(), kTapToContinue);
    ShowLabel(tapToStart, true);
    if (MatchTimer* timer = matchTimer.Get()) timer->DisableTimer();
    startRoundOnClick = true;
}

bool MatchSystem::TakeRoundResult() {
    // The referee keeps judging between rounds and after the match (a drawn round does not stop
    // it); a pin there belongs to no round and must not score one.
    if (!roundInPlay_) return false;
    // Lowered with the first result: a pin that follows the clock's draw, or the reverse, finds it
    // down and scores nothing.
    roundInPlay_ = false;
    return true;
}

// The score goes up before NextRoundOrEndMatch, which reads it, and currentRound after it. At 1-1
// after two rounds the check must still see 2 and offer a third round; with 3 it would declare the
// match drawn.
void MatchSystem::Win() {
    if (!TakeRoundResult()) return;
    Show(shortWin, true);
    AddPlayerScore();
    NextRoundOrEndMatch();
    Play(shortWinSound, 1);
    currentRound += 1;
}

void MatchSystem::Lose() {
    if (!TakeRoundResult()) return;
    Show(shortLose, true);
    AddEnemyScore();
    NextRoundOrEndMatch();
    Play(shortLoseSound, 1);
    currentRound += 1;
}

void MatchSystem::Draw() {
    if (!TakeRoundResult()) return;
    Show(shortDraw, true);
    // No pin was decided, so the referee has not locked the two sides and it is done here.
    // fightEnd stays down, which is why the referee goes on judging.
    if (EnemyFightSystem* referee = EnemyFightSystem::instance.Get()) referee->DisablePlayerEnemyMovement();
    NextRoundOrEndMatch();
    Play(shortDrawSound, 1);
    currentRound += 1;
}

void MatchSystem::NextRoundOrEndMatch() {
    if (MatchTimer* timer = matchTimer.Get()) timer->ResetTimer();
    CalculateMatchResult();
}

void MatchSystem::CalculateMatchResult() {
    // Best of three, drawn rounds counting as played: two round wins settle it early, after three
    // rounds the totals do.
    if (currentRound < 3) {
        // A 2-0 lead after round two ends the match here, while 1-0 or 1-1 goes on to another
        // round.
        if (playerScore >= 2)
            CompleteWin();
        else if (enemyScore >= 2)
            CompleteLose();
        else
            ShowContinueRound();
    } else if (playerScore > enemyScore) {
        CompleteWin();
    } else if (playerScore == enemyScore) {
        CompleteDraw();
    } else {
        CompleteLose();
    }
}

void MatchSystem::CompleteWin() { CompleteMatch(&Zub::Core::_1_PushWinLoseState::PushWin); }
void MatchSystem::CompleteLose() { CompleteMatch(&Zub::Core::_1_PushWinLoseState::PushLose); }
void MatchSystem::CompleteDraw() { CompleteMatch(&Zub::Core::_1_PushWinLoseState::PushDraw); }

void MatchSystem::CompleteMatch(void (Zub::Core::_1_PushWinLoseState::*push)()) {
    auto* pusher = GameObject().GetComponent<Zub::Core::_1_PushWinLoseState>();
    // A level that forgot the pusher still gets its result.
    if (!pusher) pusher = GameObject().AddComponent<Zub::Core::_1_PushWinLoseState>();
    (pusher->*push)();
    if (MatchTimer* timer = matchTimer.Get()) timer->DisableTimer();
    Engine::StartRoutine(*this, PlayNextRoundSound(), Engine::RoutineStop::OnDestroy);
    // Win, Lose or Draw has just shown the round's banner; it comes down again here as the match
    // is over.
    HideAllShortRoundResults();
}

void MatchSystem::AddPlayerScore() {
    playerScore += 1;
    MatchLabel::SetText(playerScoreText.Get(), std::to_string(playerScore));
}

void MatchSystem::AddEnemyScore() {
    enemyScore += 1;
    MatchLabel::SetText(enemyScoreText.Get(), std::to_string(enemyScore));
}

void MatchSystem::HideAllShortRoundResults() {
    Show(shortWin, false);
    Show(shortDraw, false);
    Show(shortLose, false);
}

// Three plays with two pauses, spread over later frames by the co_awaits. CompleteMatch starts it
// with RoutineStop::OnDestroy, so it does not outlive the component whose members it uses.
Engine::Routine MatchSystem::PlayNextRoundSound() {
    Play(nextRoundFX, kMatchEndVolume);
    co_await Engine::Seconds(kMatchEndJingleGap);
    Play(nextRoundFX, kMatchEndVolume);
    co_await Engine::Seconds(kMatchEndJingleGap);
    Play(nextRoundFX, kMatchEndVolume);
}

void MatchSystem::Play(const Engine::Ref<Engine::AudioClip>& clip, float volume) {
    // A missing source or clip means silence, not an error.
    if (Engine::AudioSource* source = audioSource.Get(); source && clip)
        source->PlayOneShot(clip.Get(), volume);
}

// Win, Lose and Draw called as operations still need a round in play; the three Complete ones skip
// that check and end the match at once.
ENGINE_REGISTER_COMPONENT(MatchSystem, Engine::Behaviour)
    .Field("animator", &MatchSystem::animator)
    .Field("matchTimer", &MatchSystem::matchTimer)
    .Field("playerScore", &MatchSystem::playerScore)
    .Field("playerScoreText", &MatchSystem::playerScoreText)
    .Field("enemyScore", &MatchSystem::enemyScore)
    .Field("enemyScoreText", &MatchSystem::enemyScoreText)
    .Field("tapToStart", &MatchSystem::tapToStart)
    .Field("shortWin", &MatchSystem::shortWin)
    .Field("shortDraw", &MatchSystem::shortDraw)
    .Field("shortLose", &MatchSystem::shortLose)
    .Field("currentRound", &MatchSystem::currentRound)
    .Field("audioSource", &MatchSystem::audioSource)
    .Field("nextRoundFX", &MatchSystem::nextRoundFX)
    .Field("shortWinSound", &MatchSystem::shortWinSound)
    .Field("shortDrawSound", &MatchSystem::shortDrawSound)
    .Field("shortLoseSound", &MatchSystem::shortLoseSound)
    .Field("startRoundOnClick", &MatchSystem::startRoundOnClick)
    .Operation("Win", &MatchSystem::Win)
    .Operation("Lose", &MatchSystem::Lose)
    .Operation("Draw", &MatchSystem::Draw)
    .Operation("CompleteWin", &MatchSystem::CompleteWin)
    .Operation("CompleteLose", &MatchSystem::CompleteLose)
    .Operation("CompleteDraw", &MatchSystem::CompleteDraw);
