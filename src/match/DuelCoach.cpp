/*
 * Shows short calls during an attack and a hint after a round the player did not win. The calls
 * are driven by the cue and strike events of AttackTell, while Update polls the match and the
 * referee and finds round starts, contacts and round ends by comparing with the values it kept
 * from earlier frames. The timers hold game times, with -1 for not running.
 */
#include "src/match/DuelCoach.h"

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/data/Register.h"
#include "src/control/JoystickOnUiTolvar.h"
#include "src/core/GameState.h"
#include "src/core/GameStateMachine.h"
#include "src/core/UISettings.h"
#include "src/match/AttackTell.h"
#include "src/match/EnemyFightSystem.h"
#include "src/match/MatchLabel.h"
#include "src/match/MatchSystem.h"
#include "src/match/TwoPlayerMode.h"
#include "src/utilities/AppOf.h"
#include "src/utilities/LazySugar.h"

namespace {
// A stick pushed up this far stands the thumb tall.
constexpr float kTall = 0.3f;
}  // namespace

void DuelCoach::Start() {
    Engine::Scene& scene = GetScene();
    referee_ = scene.FindFirst<EnemyFightSystem>();
    match_ = scene.FindFirst<MatchSystem>();
    if (EnemyFightSystem* referee = referee_.Get()) stick_ = referee->joystickOnUiTolvar.Get();
    if (AttackTell* t = tell.Get()) {
        cue_ = t->CueShown.Connect([this](int) {
            const int away = tell ? tell->Current().away : 0;
            if (Prompting()) Call(leanAwayText, away < 0 ? leftArrow : away > 0 ? rightArrow : eitherArrow);
        });
        down_ = t->StrikeDown.Connect([this](int) {
            if (Prompting()) Call(pressText, pressArrow);
        });
    }
    // The result window says how the match ended; the last round's hint goes as it opens.
    if (Zub::Core::GameStateMachine* gsm =
            Zub::Utilities::LazySugar::FindLazy<Zub::Core::GameStateMachine>(scene)) {
        // Entering an end state only notes when the result window is due; Update takes the hint
        // down once that moment comes.
        auto windowIn = [this](float delay) { windowAt_ = Zub::Utilities::AppOf(*this).Time() + delay; };
        gsm->On<Zub::Core::WinState>([windowIn] { windowIn(WindowDelay(true)); }, nullptr, this);
        gsm->On<Zub::Core::LoseState, Zub::Core::DrawState>([windowIn] { windowIn(WindowDelay(false)); },
                                                            nullptr, this);
    }
    Call("", "");
    Hint("");
}

// Falls back on the default settings, built once, when no UISettings instance exists.
float DuelCoach::WindowDelay(bool won) {
    static const Zub::Core::UISettings defaults;
    const Zub::Core::UISettings* s = Zub::Core::UISettings::Instance();
    if (!s) s = &defaults;
    return won ? s->winWindowOpenDelay : s->loseWindowOpenDelay;
}

void DuelCoach::OnDestroy() {
    cue_.Reset();
    down_.Reset();
}

// inPlay_ is what Update last stored. In a match played by two people from the start Update
// returns before storing it, so it stays false and the attacks are not called out.
bool DuelCoach::Prompting() const { return promptUntilFirstWin && !wonARound_ && inPlay_; }

// An empty word also stops the timer. Otherwise a call made at 20 with promptSeconds at 1 is due
// to go after 21.
void DuelCoach::Call(const std::string& word, const std::string& way) {
    MatchLabel::SetText(prompt.Get(), word);
    MatchLabel::SetText(arrow.Get(), way);
    promptUntil_ = word.empty() ? -1 : Zub::Utilities::AppOf(*this).Time() + promptSeconds;
}

void DuelCoach::Hint(const std::string& text) { MatchLabel::SetText(hint.Get(), text); }

void DuelCoach::Update() {
    MatchSystem* match = match_.Get();
    EnemyFightSystem* referee = referee_.Get();
    if (!match || !referee) return;
    // Two people at one phone have no opponent's attacks to read: nothing to coach.
    if (const TwoPlayerMode* mode = GetScene().FindFirst<TwoPlayerMode>(); mode && mode->IsTwoPlayers())
        return;
    const bool inPlay = match->RoundInPlay();
    const float now = Zub::Utilities::AppOf(*this).Time();
    // True only on the first frame of a round, so it must run before inPlay_ is updated below. The
    // previous round's hint gets its remaining seconds from here, and a window time left from an
    // earlier match end is dropped.
    if (inPlay && !inPlay_) {
        hintUntil_ = now + hintSeconds;
        windowAt_ = -1;
    }
    if (windowAt_ >= 0 && now >= windowAt_) {
        Hint("");
        hintUntil_ = -1;
    }
    if (hintUntil_ >= 0 && now >= hintUntil_) {
        Hint("");
        hintUntil_ = -1;
    }
    inPlay_ = inPlay;
    // Who was doing what when the opponent got on top: the reason a pin is lost.
    if (referee->interacting && !wasInteracting_) {
        // Read only on the frame the contact begins, because the stick may move while the pin is
        // counted. The comparison is strict: 0.31 counts as tall, 0.3 does not, nor does a
        // disabled stick.
        const JoystickOnUiTolvar* stick = stick_.Get();
        tallWhenPinned_ = stick && stick->joystickEnabled && stick->output.y > kTall;
    }
    wasInteracting_ = referee->interacting;
    // A call goes down at the first of three things: a contact, the round going out of play, or
    // its time running out.
    if (promptUntil_ >= 0 &&
        (referee->interacting || !inPlay || Zub::Utilities::AppOf(*this).Time() > promptUntil_))
        Call("", "");
    if (match->currentRound == round_) return;
    // A round has ended: scores tell how.
    round_ = match->currentRound;
    // A new hint has no time limit of its own yet; it stays until the next round starts the timer
    // or the result window opens.
    hintUntil_ = -1;
    // The scores still hold the values from the previous round end. From 1-0, a change to 2-0 is a
    // win and stops the calls for good, 1-1 is a loss, and an unchanged 1-0 is taken as a draw.
    if (match->playerScore > playerScore_) {
        wonARound_ = true;
    } else if (match->enemyScore > enemyScore_) {
        Hint(tallWhenPinned_ ? hintSwungOver : hintStayedLow);
    } else {
        Hint(hintTimeRanOut);
    }
    // Stored only after the comparison, ready for the next round end.
    playerScore_ = match->playerScore;
    enemyScore_ = match->enemyScore;
}

ENGINE_REGISTER_COMPONENT(DuelCoach, Engine::Behaviour)
    .Field("prompt", &DuelCoach::prompt)
    .Field("arrow", &DuelCoach::arrow)
    .Field("hint", &DuelCoach::hint)
    .Field("tell", &DuelCoach::tell)
    .Field("promptUntilFirstWin", &DuelCoach::promptUntilFirstWin)
    .Field("leanAwayText", &DuelCoach::leanAwayText)
    .Field("pressText", &DuelCoach::pressText)
    .Field("leftArrow", &DuelCoach::leftArrow)
    .Field("rightArrow", &DuelCoach::rightArrow)
    .Field("eitherArrow", &DuelCoach::eitherArrow)
    .Field("pressArrow", &DuelCoach::pressArrow)
    .Field("promptSeconds", &DuelCoach::promptSeconds)
    .Field("hintSeconds", &DuelCoach::hintSeconds)
    .Field("hintSwungOver", &DuelCoach::hintSwungOver)
    .Field("hintStayedLow", &DuelCoach::hintStayedLow)
    .Field("hintTimeRanOut", &DuelCoach::hintTimeRanOut);
