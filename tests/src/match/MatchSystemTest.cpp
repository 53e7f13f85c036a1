#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/src/match/DuelFixture.h"

namespace MatchTesting {
namespace {

// Shortens the round so that a draw by the clock takes few frames, while a pin still has time to
// finish first. Tests begin with the thumbs apart, so nothing is decided until a test places the
// hero.
class MatchRounds : public DuelTest {
protected:
    static constexpr float kRoundTime = 5;  // longer than a pin with the default countdown

    // The base set-up comes first because clock is used right after it. One test calls this again
    // for each of its cases to get a fresh duel.
    void SetUp() override {
        DuelTest::SetUp();
        clock->roundTime = kRoundTime;
        Apart();
    }

    // Plays the running round to the given result: 'W' a pin on top, 'L' a pin from below, 'D' the
    // clock running out with the thumbs apart.
    void PlayRound(char result) {
        // A failed ASSERT leaves this helper but not the calling test, so after a failure here the
        // test goes on and later messages may only be consequences.
        ASSERT_TRUE(match->RoundInPlay());
        if (result == 'W') PlaceHero(0, 0.3f);
        if (result == 'L') PlaceHero(0, -0.3f);
        // The limit of 100 steps turns a round that is not decided into a failed assertion instead
        // of an endless loop.
        for (int i = 0; i < 100 && match->RoundInPlay(); ++i) Step();
        ASSERT_FALSE(match->RoundInPlay()) << "round " << match->currentRound << " was not decided";
        // Without parting the thumbs, the position that won this round would still be in place
        // when the next one starts.
        Apart();
    }
    bool Shown(const std::string& name) { return Obj(name)->ActiveSelf(); }
    // Tests compare the whole list, so an extra or repeated state fails them just as a missing one
    // does.
    std::vector<std::string> History() {
        std::vector<std::string> out;
        for (const auto& s : machine->StatesForEditor()) out.push_back(s->ToString());
        return out;
    }
};

// What the match looks like at the moment it pushes its result.
struct AtPush {
    // The defaults of -1 below cannot pass for a real reading, as both the time and the fill are
    // expected to be positive at the push.
    bool pushed = false;
    bool bannerShown = false;
    std::string playerLabel, enemyLabel;
    float timeLeft = -1, fill = -1;
    size_t sounds = 0;
    int currentRound = 0;
};

// One letter of results is one round, as PlayRound takes it. A label of "-" stands for a score of
// zero.
struct MatchCase {
    const char* results;
    const char* state;
    const char* playerLabel;
    const char* enemyLabel;
};

// The table spells out the rule: two won rounds end the match at once, otherwise the higher score
// after the third round wins and equal scores draw. WW stops after two rounds, WDD is won 1 to 0,
// and DWL ends 1 to 1 as a draw. Drawn rounds use up a round but score for neither side.
TEST_F(MatchRounds, ScriptedRoundResultsDecideTheMatch) {
    const std::vector<MatchCase> cases = {
        {"WW", "WinState", "2", "-"},   {"LL", "LoseState", "-", "2"},  {"WLW", "WinState", "2", "1"},
        {"WLL", "LoseState", "1", "2"}, {"WLD", "DrawState", "1", "1"}, {"LWD", "DrawState", "1", "1"},
        {"DWW", "WinState", "2", "-"},  {"DLL", "LoseState", "-", "2"}, {"DDD", "DrawState", "-", "-"},
        {"DWL", "DrawState", "1", "1"}, {"WDD", "WinState", "1", "-"},  {"DDL", "LoseState", "-", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.results);
        // Starts the case on a new duel, since the previous one has already ended its match.
        SetUp();
        AtPush at;
        const std::string results = c.results;
        // The banner belongs to the last round and not to the match. WDD wins the match, yet its
        // last banner is ShortDraw and its last sound is the draw sound.
        const std::string banner = results.back() == 'W'   ? "ShortWin"
                                   : results.back() == 'L' ? "ShortLose"
                                                           : "ShortDraw";
        // Subscribed before the first tap, and run while the state is being pushed, so it sees the
        // match halfway through ending a round. Reading the same values after the step would show
        // them as they are once the round has been closed.
        machine->On<Zub::Core::WinState, Zub::Core::LoseState, Zub::Core::DrawState>([&] {
            at = {true,
                  Shown(banner),
                  Label("PlayerScore")->text,
                  Label("EnemyScore")->text,
                  clock->timeLeft,
                  clockFill->FillAmount(),
                  Sounds().size(),
                  match->currentRound};
        });

        Tap();
        for (size_t i = 0; i < results.size(); ++i) {
            PlayRound(results[i]);
            if (i + 1 == results.size()) break;
            // Fails if the match ends early, for example if WLW were decided after its second
            // round at 1 to 1.
            ASSERT_FALSE(at.pushed) << "decided after round " << i + 1;
            EXPECT_EQ(Label("TapToStart")->text, "TAP TO CONTINUE");
            EXPECT_TRUE(Shown("TapToStart"));
            EXPECT_FALSE(Shown("Clock"));
            // The prompt is up at once, but a tap is required to start a round only from the next
            // frame on, so one frame passes before the flag is checked.
            Step();
            EXPECT_TRUE(match->startRoundOnClick);
            Tap();
            EXPECT_TRUE(match->RoundInPlay());
            EXPECT_FALSE(Shown("TapToStart"));
            EXPECT_FALSE(Shown("ShortWin") || Shown("ShortDraw") || Shown("ShortLose"));
            EXPECT_TRUE(Shown("Clock"));
        }

        ASSERT_TRUE(at.pushed);
        EXPECT_EQ(History(), (std::vector<std::string>{"RunningState", c.state}));
        EXPECT_EQ(Label("PlayerScore")->text, c.playerLabel);
        EXPECT_EQ(Label("EnemyScore")->text, c.enemyLabel);
        // The counter moves on after the last round too: WW leaves it at 3 and a match of three
        // rounds at 4.
        EXPECT_EQ(match->currentRound, static_cast<int>(results.size()) + 1);
        // At the push: banner up, score written, clock reset, result sound not yet played, round
        // number not yet advanced.
        EXPECT_TRUE(at.bannerShown);
        EXPECT_EQ(at.playerLabel, c.playerLabel);
        EXPECT_EQ(at.enemyLabel, c.enemyLabel);
        EXPECT_FLOAT_EQ(at.timeLeft, kRoundTime);
        EXPECT_FLOAT_EQ(at.fill, 1);
        EXPECT_EQ(at.currentRound, static_cast<int>(results.size()));
        const std::string resultSound = results.back() == 'W'   ? "win"
                                        : results.back() == 'L' ? "lose"
                                                                : "draw";
        // The first end jingle starts with the push, before the round's own sound.
        ASSERT_GT(Sounds().size(), at.sounds + 1);
        // The number of sounds heard before the push is also the index of the first sound after
        // it.
        EXPECT_EQ(Sounds()[at.sounds].clip, "next");
        EXPECT_EQ(Sounds()[at.sounds + 1].clip, resultSound);
        // The banner of the last round goes at once; the clock and the prompt stay hidden.
        EXPECT_FALSE(Shown("ShortWin") || Shown("ShortDraw") || Shown("ShortLose"));
        EXPECT_FALSE(Shown("Clock"));
        EXPECT_FALSE(match->startRoundOnClick);

        // No round after the match, whether tapped or pinned.
        const auto crowdBefore = crowdTriggers.size();
        // The tap tries to start a round and the pin below tries to decide one. Neither may add a
        // state, change the score or advance the counter.
        Tap();
        Steps(3);
        PlaceHero(0, 0.3f);
        Steps(60);
        EXPECT_EQ(History(), (std::vector<std::string>{"RunningState", c.state}));
        EXPECT_EQ(Label("PlayerScore")->text, c.playerLabel);
        EXPECT_EQ(match->currentRound, static_cast<int>(results.size()) + 1);
        // A round start sets a LookBack trigger on the crowd, so an unchanged count shows that no
        // round began.
        EXPECT_EQ(crowdTriggers.size(), crowdBefore);
        EXPECT_FALSE(match->RoundInPlay());
    }
}

// Checks what one tap sets going together: crowd, referee, attack timer, clock and jingle. The
// second round then shows that the same start also clears what the first round's end left behind.
TEST_F(MatchRounds, EachTappedRoundStartLooksBackAndPlaysTheJingle) {
    Tap();
    EXPECT_EQ(crowdTriggers, std::vector<std::string>{"LookBack"});
    EXPECT_EQ(match->currentRound, 1);
    EXPECT_TRUE(referee->fightStart);
    EXPECT_TRUE(attackTimer->running);
    EXPECT_TRUE(clock->roundStarted);
    ASSERT_EQ(Sounds().size(), 1u);
    EXPECT_EQ(Sounds()[0].clip, "next");
    EXPECT_FLOAT_EQ(Sounds()[0].volume, 0.15f);

    // Taps in a running round change nothing here.
    Steps(3);
    // The tap takes one frame, so the clock may lose one kDt. A restarted round would have put it
    // back to the full time.
    const float left = clock->timeLeft;
    Tap();
    EXPECT_EQ(crowdTriggers.size(), 1u);
    EXPECT_EQ(Sounds().size(), 1u);
    EXPECT_FLOAT_EQ(clock->timeLeft, left - kDt);

    PlayRound('W');
    Tap();
    EXPECT_EQ(crowdTriggers, (std::vector<std::string>{"LookBack", "LookBack"}));
    EXPECT_EQ(SoundNames(), (std::vector<std::string>{"next", "win", "next"}));
    // The win had ended the fight, so the second start has to clear this flag, or the referee
    // would still count the fight as over.
    EXPECT_FALSE(referee->fightEnd);
    EXPECT_FALSE(joystick->joystickMasterDisabled);
}

// The order is start, win, start, then the first end jingle, the second win and the two remaining
// end jingles. That puts the end jingles at indexes 3, 5 and 6, played at 0.3 where a round start
// uses 0.15.
TEST_F(MatchRounds, TheEndOfTheMatchPlaysThreeJinglesAThirdOfASecondApart) {
    Tap();
    PlayRound('W');
    Tap();
    PlayRound('W');
    // Has to cover the last jingle, which is due about two thirds of a second after the match
    // ends.
    Steps(8);
    const auto sounds = Sounds();
    // The first jingle goes off with the result, before the round's own sound.
    ASSERT_EQ(SoundNames(), (std::vector<std::string>{"next", "win", "next", "next", "win", "next", "next"}));
    for (size_t i : {3, 5, 6}) EXPECT_FLOAT_EQ(sounds[i].volume, 0.3f);
    EXPECT_FLOAT_EQ(sounds[4].volume, 1);
    EXPECT_NEAR(sounds[5].time - sounds[3].time, 0.3333, kDt);
    EXPECT_NEAR(sounds[6].time - sounds[5].time, 0.3333, kDt);
}

// Follows the clock's fill frame by frame down to zero, then takes one more step to separate
// reaching zero from drawing the round.
TEST_F(MatchRounds, TheClockEmptiesOverTheRoundAndDrawsItOneFrameAfterReachingZero) {
    Tap();
    std::vector<float> fills{clockFill->FillAmount()};
    while (fills.back() > 0 && fills.size() < 100) {
        Step();
        fills.push_back(clockFill->FillAmount());
    }
    // The loop also stops at 100 samples, so the number of samples is checked before the values
    // are trusted to describe a whole round.
    ASSERT_LE(fills.size(), static_cast<size_t>(kRoundTime / kDt) + 1);
    EXPECT_GE(fills.front(), 1 - kDt / kRoundTime) << "full at the start of the round";
    // Begins with the second step. The check on the front value allows the frame of the tap to
    // have taken its share already or not, so the first difference is left out.
    for (size_t i = 2; i < fills.size(); ++i) EXPECT_NEAR(fills[i - 1] - fills[i], kDt / kRoundTime, 1e-6);
    EXPECT_FLOAT_EQ(clock->timeLeft, 0);
    EXPECT_TRUE(match->RoundInPlay()) << "the frame that reaches 0 does not draw yet";
    EXPECT_FALSE(Shown("ShortDraw"));

    Step();
    EXPECT_FALSE(match->RoundInPlay());
    EXPECT_TRUE(Shown("ShortDraw"));
    EXPECT_FALSE(Shown("Clock"));
    EXPECT_TRUE(joystick->joystickMasterDisabled);
    EXPECT_EQ(Label("TapToStart")->text, "TAP TO CONTINUE");
    // Reset by the match for the next round: full, and not marked as run out.
    EXPECT_FLOAT_EQ(clockFill->FillAmount(), 1);
    EXPECT_FLOAT_EQ(clock->timeLeft, kRoundTime);
    EXPECT_FALSE(clock->roundFinished);
    EXPECT_FALSE(referee->fightEnd) << "a drawn round leaves the referee judging";

    Steps(20);
    EXPECT_FLOAT_EQ(clock->timeLeft, kRoundTime) << "a hidden clock stands still";
}

// Read as a clock reads: the whole seconds still to go, never 0 while time is left.
TEST_F(MatchRounds, TheClockShowsTheSecondsLeft) {
    Engine::SceneObject* label = Make("Seconds");
    auto* seconds = label->AddComponent<Engine::Text>();
    clock->secondsText = seconds;
    Tap();
    EXPECT_EQ(seconds->text, "5");
    std::vector<std::string> shown{seconds->text};
    while (match->RoundInPlay() && shown.size() < 100) {
        Step();
        if (shown.back() != seconds->text) shown.push_back(seconds->text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1", "0", "5"}))
        << "counts down, reads 0 only once run out, and is full again for the next round";
}

// The referee relaxes the faces only once the nails are level; a round that opens with the
// thumbs apart and one nail higher must still not show the last round's faces.
TEST_F(MatchRounds, ANewRoundStartsWithNeutralFaces) {
    Tap();
    PlayRound('L');
    Steps(4);
    ASSERT_EQ(enemyFace->emotion, EmotionChanger::Emotion::Angry);
    ASSERT_EQ(playerFace->emotion, EmotionChanger::Emotion::Sad);
    ASSERT_GT(playerFace->sad, 50);
    ASSERT_FALSE(Obj("EmojiSocket")->GetTransform().Children().empty());
    PlaceHero(3, -1);
    Steps(2);
    Tap();
    ASSERT_TRUE(match->RoundInPlay());
    ASSERT_EQ(match->currentRound, 2);
    for (EmotionChanger* face : {playerFace, enemyFace}) {
        SCOPED_TRACE(face->GameObject().Name());
        EXPECT_EQ(face->emotion, EmotionChanger::Emotion::Neutral);
        EXPECT_FLOAT_EQ(face->angry, 0);
        EXPECT_FLOAT_EQ(face->sad, 0);
    }
    auto* mask = Obj("PlayerMask")->GetComponent<Engine::BlendShapeMesh>();
    EXPECT_FLOAT_EQ(mask->GetBlendShapeWeight(EmotionChanger::kSadShape), 0) << "the mask shows it at once";
    EXPECT_TRUE(Obj("EmojiSocket")->GetTransform().Children().empty()) << "the last round's emoji is gone";
}

// With the match gone nothing resets the clock, so it keeps its empty fill and finished flag,
// unlike in the test above. The five extra frames show that the event is raised once and not on
// each later frame.
TEST_F(MatchRounds, AClockThatRunsOutOnItsOwnStaysRunOut) {
    Engine::DestroyImmediate(match);
    int finished = 0;
    clock->RoundFinished.Subscribe([&] { ++finished; });
    clock->StartRound();
    Steps(static_cast<int>(kRoundTime / kDt) + 5);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(clock->roundFinished);
    EXPECT_FALSE(clock->roundStarted);
    EXPECT_FALSE(Shown("Clock"));
    EXPECT_FLOAT_EQ(clockFill->FillAmount(), 0);
}

TEST_F(MatchRounds, APinBetweenRoundsScoresNoRound) {
    Tap();
    PlayRound('D');
    ASSERT_EQ(match->currentRound, 2);
    // The referee still judges during the pause, but nobody is playing a round.
    PlaceHero(0, 0.3f);
    // A positive result proves that the referee did judge the pin, so the unchanged score below is
    // the match ignoring it.
    ASSERT_GT(StepsUntilDecided(), 0);
    EXPECT_EQ(match->playerScore, 0);
    EXPECT_EQ(Label("PlayerScore")->text, "-");
    EXPECT_EQ(match->currentRound, 2);
    EXPECT_TRUE(match->startRoundOnClick);
    EXPECT_TRUE(Shown("ShortDraw"));
    EXPECT_EQ(History(), std::vector<std::string>{"RunningState"});

    // The pin is still in place here and would otherwise carry over into the round that the tap
    // starts.
    Apart();
    Tap();
    EXPECT_TRUE(match->RoundInPlay());
    EXPECT_FALSE(referee->fightEnd);
    PlayRound('W');
    EXPECT_EQ(match->playerScore, 1);
    EXPECT_EQ(match->currentRound, 3);
}

// The result has to reach the state machine even when the component that normally pushes it has
// been removed.
TEST_F(MatchRounds, AMatchWithoutItsPusherStillEnds) {
    Engine::DestroyImmediate(Obj("Match")->GetComponent<Zub::Core::_1_PushWinLoseState>());
    Tap();
    PlayRound('L');
    Tap();
    PlayRound('L');
    EXPECT_EQ(History(), (std::vector<std::string>{"RunningState", "LoseState"}));
}

// Ids are counted per event, so removing one event's ids from another removes strangers.
TEST_F(MatchRounds, ADestroyedMatchLeavesTheRefereesOtherListenersInPlace) {
    // The match has to unsubscribe each handler from the event that issued its id, and the counts
    // reveal a mix-up.
    int successes = 0, failures = 0;
    // Listeners before the match's own (it subscribes in Start) put the two events' ids apart.
    for (int i = 0; i < 5; ++i) referee->RoundFailure.Subscribe([&] { ++failures; });
    Step();
    // These later listeners take up the ids that follow on both events. An id removed from the
    // wrong event would then hit one of them and lower a count.
    for (int i = 0; i < 20; ++i) {
        referee->RoundSuccess.Subscribe([&] { ++successes; });
        referee->RoundFailure.Subscribe([&] { ++failures; });
    }
    Engine::DestroyImmediate(match);
    referee->RoundSuccess.Invoke();
    referee->RoundFailure.Invoke();
    EXPECT_EQ(successes, 20);
    // The five early listeners and the twenty later ones.
    EXPECT_EQ(failures, 25);
}

// A second match waking up in the same scene must not take over the shared pointer.
TEST_F(MatchRounds, TheFirstMatchOfTheSceneStaysTheInstance) {
    EXPECT_EQ(MatchSystem::instance.Get(), match);
    Make("Another match")->AddComponent<MatchSystem>();
    EXPECT_EQ(MatchSystem::instance.Get(), match);
}

}  // namespace
}  // namespace MatchTesting
