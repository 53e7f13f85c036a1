/*
 * Tests the referee of a duel: from the positions of two nails it works out who is higher and
 * whether they touch, and from that come the texts, faces, hand triggers, surfaces, countdown and
 * the result of the round. The tests place the player's nail, run fixed frames and compare the
 * referee's state with the events recorded on the way. Height and contact are judged separately,
 * so a nail can be higher without a pin. Contact has to last before the countdown starts, and the
 * countdown has to reach 0 before a round is decided. The scripted pin cases run without a tap, so
 * no fight start shows up in their events.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/src/match/DuelFixture.h"

namespace MatchTesting {
namespace {

using Emotion = EmotionChanger::Emotion;

// Player's nail positions against the opponent's at the origin (contact radius 0.5, margin 0.2).
constexpr float kOnTopX = 0, kOnTopY = 0.3f;   // touching, player higher
constexpr float kUnderX = 0, kUnderY = -0.3f;  // touching, opponent higher
constexpr float kEvenX = 0.1f, kEvenY = 0.1f;  // touching, neither higher by the margin
constexpr float kAboveApartX = 0.6f;           // with kOnTopY: higher, not touching
constexpr float kFarX = 3;                     // with y 0: far apart and even

// Adds to the duel a record of the referee's events in the order they are raised, so that a test
// can check the order and not just the count.
class PinDetection : public DuelTest {
protected:
    // Runs many times on one fixture, because the scripted test calls it again for each case;
    // hence the clearing of events. The nails are parted for one frame and the triggers cleared
    // last, so what the setup does to the hand doesn't count towards a case.
    void SetUp() override {
        DuelTest::SetUp();
        events.clear();
        // Each handler gets its own copy of the name, because the loop's variable is gone by the
        // time the event is raised.
        for (auto [event, name] : {std::pair{&referee->CountdownStarted, "CountdownStarted"},
                                   std::pair{&referee->CountdownFinished, "CountdownFinished"},
                                   std::pair{&referee->RoundSuccess, "RoundSuccess"},
                                   std::pair{&referee->RoundFailure, "RoundFailure"},
                                   std::pair{&referee->OnFightStarted, "OnFightStarted"}})
            event->Subscribe([this, name = std::string(name)] { events.push_back(name); });
        Apart();
        Step();
        handTriggers.clear();
    }
    std::vector<std::string> events;
};

// One stretch of a script: the nail is put at (x, y) and the given number of frames run before the
// next stretch.
struct Segment {
    float x, y;
    int frames;
};

// A script and the state expected after its last frame. The last three fields are settings, not
// expectations. They are filled by position, so a case that changes minDistance has to write out
// countdownDuration first.
struct PinCase {
    const char* name;
    std::vector<Segment> script;
    std::vector<std::string> events;
    std::vector<std::string> triggers;
    const char* text;
    Emotion player, enemy;
    float interactedTimer;
    bool counting;
    float countdownTimer;
    bool fightEnd;
    float countdownDuration = 0.5f;
    float minDistance = 0.5f;
    float minYDistance = 0.2f;
};

// Frames of 0.125 s: contact passes 0.5 s in its fifth frame, and a 0.5 s countdown started
// there reaches exactly 0 in the eighth.
TEST_F(PinDetection, ScriptedNailsGiveTheirEventsTextsFacesAndTimers) {
    // With the 0.5 s countdown the timer reads 0.375, 0.25, 0.125 and 0 after frames 5 to 8, so
    // ten frames leave two after the decision. With 3 s the same ten frames count down six times,
    // 3 - 6 * 0.125 = 2.25, while the contact has lasted 10 * 0.125 = 1.25.
    const std::vector<PinCase> cases = {
        {"a pin held on top through the countdown wins",
         {{kOnTopX, kOnTopY, 10}},
         {"CountdownStarted", "RoundSuccess", "CountdownFinished"},
         {"Struggling", "Idle"},
         "HOLD ENEMY!",
         Emotion::Angry,
         Emotion::Sad,
         0,
         false,
         0,
         true},
        {"being held under through the countdown loses",
         {{kUnderX, kUnderY, 10}},
         {"CountdownStarted", "RoundFailure", "CountdownFinished"},
         {"Pinning", "Idle"},
         "ESCAPE THE PIN!",
         Emotion::Sad,
         Emotion::Angry,
         0,
         false,
         0,
         true},
        {"exactly half a second of contact starts no countdown",
         {{kOnTopX, kOnTopY, 4}},
         {},
         {"Struggling"},
         "HOLD ENEMY!",
         Emotion::Angry,
         Emotion::Sad,
         0.5f,
         false,
         0,
         false},
        {"one frame more starts it and counts it down in the same frame",
         {{kOnTopX, kOnTopY, 5}},
         {"CountdownStarted"},
         {"Struggling"},
         "HOLD ENEMY!",
         Emotion::Angry,
         Emotion::Sad,
         0.625f,
         true,
         0.375f,
         false},
        {"a longer countdown is still running",
         {{kUnderX, kUnderY, 10}},
         {"CountdownStarted"},
         {"Pinning"},
         "ESCAPE THE PIN!",
         Emotion::Sad,
         Emotion::Angry,
         1.25f,
         true,
         2.25f,
         false,
         3},
        {"parting during the countdown stops it once",
         {{kOnTopX, kOnTopY, 6}, {kAboveApartX, kOnTopY, 3}},
         {"CountdownStarted", "CountdownFinished"},
         {"Struggling", "Idle"},
         "HOLD ENEMY!",
         Emotion::Angry,
         Emotion::Sad,
         0,
         false,
         0,
         false},
        {"an even frame resets the contact and relaxes both faces",
         {{kOnTopX, kOnTopY, 6}, {kEvenX, kEvenY, 1}},
         {"CountdownStarted", "CountdownFinished"},
         {"Struggling", "Idle"},
         "HOLD ENEMY!",
         Emotion::Neutral,
         Emotion::Neutral,
         0,
         false,
         0,
         false},
        {"sliding under within one contact keeps the countdown and loses",
         {{kOnTopX, kOnTopY, 6}, {kUnderX, kUnderY, 3}},
         {"CountdownStarted", "RoundFailure", "CountdownFinished"},
         {"Struggling", "Idle"},
         "ESCAPE THE PIN!",
         Emotion::Sad,
         Emotion::Angry,
         0,
         false,
         0,
         true},
        {"sliding on top within one contact wins",
         {{kUnderX, kUnderY, 7}, {kOnTopX, kOnTopY, 1}},
         {"CountdownStarted", "RoundSuccess", "CountdownFinished"},
         {"Pinning", "Idle"},
         "HOLD ENEMY!",
         Emotion::Angry,
         Emotion::Sad,
         0,
         false,
         0,
         true},
        {"markers exactly the contact radius apart do not touch",
         {{0.375f, 0.5f, 10}},
         {},
         {},
         "HOLD ENEMY!",
         Emotion::Neutral,
         Emotion::Neutral,
         0,
         false,
         0,
         false,
         0.5f,
         0.625f},
        {"just inside the radius they do",
         {{0.375f, 0.5f, 4}},
         {},
         {"Struggling"},
         "HOLD ENEMY!",
         Emotion::Angry,
         Emotion::Sad,
         0.5f,
         false,
         0,
         false,
         0.5f,
         0.626f},
        {"a height difference of exactly the margin is even",
         {{0, 0.25f, 10}},
         {},
         {},
         "FIGHT!",
         Emotion::Neutral,
         Emotion::Neutral,
         0,
         false,
         0,
         false,
         0.5f,
         0.5f,
         0.25f},
        {"parting evenly leaves the animation alone",
         {{kOnTopX, kOnTopY, 2}, {kFarX, 0, 1}},
         {},
         {"Struggling"},
         "HOLD ENEMY!",
         Emotion::Neutral,
         Emotion::Neutral,
         0,
         false,
         0,
         false},
        {"parting while held under resumes the attacks",
         {{kUnderX, kUnderY, 2}, {kAboveApartX, kUnderY, 1}},
         {},
         {"Pinning", "Idle"},
         "ESCAPE THE PIN!",
         Emotion::Sad,
         Emotion::Angry,
         0,
         false,
         0,
         false},
        {"an even contact never begins one",
         {{kEvenX, kEvenY, 10}},
         {},
         {},
         "FIGHT!",
         Emotion::Neutral,
         Emotion::Neutral,
         0,
         false,
         0,
         false},
    };
    // The side on top in the frame where the countdown reaches 0 wins: six frames on top and then
    // three below lose in the eighth frame. The hand trigger belongs to the start of a contact, so
    // sliding to the other side within it sends no second one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new duel for each case, so neither contact time nor a decided round carries over. The
        // settings have to follow it, since it sets up a new referee.
        SetUp();
        referee->SetCoundownDuration(c.countdownDuration);
        // Both limits are exclusive. (0.375, 0.5) lies sqrt(0.140625 + 0.25) = 0.625 from the
        // origin, so a radius of 0.625 gives no contact and 0.626 does. These fractions are exact
        // in binary, which lets a case sit right on the limit.
        referee->minDistance = c.minDistance;
        referee->minYDistance = c.minYDistance;
        for (const Segment& s : c.script) {
            PlaceHero(s.x, s.y);
            Steps(s.frames);
        }
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(handTriggers, c.triggers);
        // The text follows height even without contact, and an even frame leaves the last text
        // standing. That is why nails exactly a radius apart give HOLD ENEMY! with neutral faces.
        EXPECT_EQ(Label("Encouragement")->text, c.text);
        // Faces change on contact and relax on an even frame. Parting while one side is still
        // higher keeps them as they were.
        EXPECT_EQ(playerFace->emotion, c.player);
        EXPECT_EQ(enemyFace->emotion, c.enemy);
        EXPECT_FLOAT_EQ(referee->interactedTimer, c.interactedTimer);
        EXPECT_EQ(referee->IsCounting(), c.counting);
        EXPECT_FLOAT_EQ(referee->CountdownTimer(), c.countdownTimer);
        EXPECT_EQ(referee->fightEnd, c.fightEnd);
        // Contact time goes back to 0 when the contact ends or the round is decided, so in these
        // cases it is above 0 just while the nails interact.
        EXPECT_EQ(referee->interacting, c.interactedTimer > 0);
    }
}

// The first two positions don't touch, which shows that the surface follows height and not
// contact. Even height gives the same surface and width as the player on top.
TEST_F(PinDetection, SurfacesFollowWhoIsOnTopEveryFrame) {
    auto* slippery = app->Assets().Load<Engine::PhysicMaterial>("physics/slippery");
    auto* grippy = app->Assets().Load<Engine::PhysicMaterial>("physics/grippy");
    auto* player = Comp<Engine::BoxCollider>("PlayerHand");
    auto* thumbA = Comp<Engine::BoxCollider>("EnemyThumbA");
    auto* thumbB = Comp<Engine::BoxCollider>("EnemyThumbB");
    struct Case {
        const char* name;
        float x, y;
        Engine::PhysicMaterial* material;
        float width;
    };
    for (const Case& c : {Case{"player on top", kAboveApartX, kOnTopY, slippery, 0.38f},
                          Case{"opponent on top", kAboveApartX, -kOnTopY, grippy, 0.58f},
                          Case{"even", kEvenX, kEvenY, slippery, 0.38f},
                          Case{"opponent on top while touching", kUnderX, kUnderY, grippy, 0.58f}}) {
        SCOPED_TRACE(c.name);
        PlaceHero(c.x, c.y);
        // Someone else meddles in between: the next frame puts it right again.
        thumbA->SetMaterial(nullptr);
        // The referee sets only the x size of the thumb: with the player on top (9, 4, 5) becomes
        // (0.38, 4, 5), with y and z left as they were.
        thumbB->SetSize({9, 4, 5});
        Step();
        EXPECT_EQ(player->Material(), c.material);
        EXPECT_EQ(thumbA->Material(), c.material);
        EXPECT_EQ(thumbB->Material(), c.material);
        EXPECT_EQ(thumbA->Size(), Engine::Vector3(c.width, 2, 3));
        EXPECT_EQ(thumbB->Size(), Engine::Vector3(c.width, 4, 5));
        EXPECT_EQ(player->Size(), Engine::Vector3(1, 1, 1)) << "the player's hand keeps its shape";
    }
}

TEST_F(PinDetection, TheFirstTouchStartsTheFightOnceAndOnlyTheFirst) {
    // The same 40 frames, five seconds, bring at least one attack further down, once the fight has
    // started.
    Steps(40);
    EXPECT_FALSE(attackTimer->running) << "no attacks before the first touch";
    EXPECT_FALSE(referee->fightStart);

    Tap();
    EXPECT_TRUE(referee->fightStart);
    EXPECT_EQ(events, std::vector<std::string>{"OnFightStarted"});
    EXPECT_TRUE(attackTimer->running);
    EXPECT_EQ(attackTimer->actionOnEventFinish.Count(), 2u) << "re-armed by the round start, not piled up";

    Steps(2);
    Tap();
    Steps(40);
    EXPECT_EQ(events, std::vector<std::string>{"OnFightStarted"});
    EXPECT_GE(Attacks(), 1);
}

// The decision takes control from both sides. Moving the player's nail below would change text and
// faces in a running round, so their staying put shows that judging has stopped.
TEST_F(PinDetection, ADecidedRoundFreezesBothSidesAndTheStep) {
    Tap();
    PlaceHero(kOnTopX, kOnTopY);
    ASSERT_GT(StepsUntilDecided(), 0);
    EXPECT_TRUE(joystick->joystickMasterDisabled);
    EXPECT_FALSE(joystick->joystickEnabled);
    EXPECT_FALSE(attackTimer->running);
    EXPECT_EQ(handTriggers.back(), "Idle");

    // Nothing is judged while the round stays decided: no text, no faces, no contact.
    events.clear();
    PlaceHero(kUnderX, kUnderY);
    Steps(60);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(Label("Encouragement")->text, "HOLD ENEMY!");
    EXPECT_EQ(playerFace->emotion, Emotion::Angry);
    EXPECT_FALSE(referee->interacting);
    EXPECT_EQ(Attacks(), 0);

    referee->EnablePlayerEnemyMovement();
    EXPECT_FALSE(joystick->joystickMasterDisabled);
    EXPECT_TRUE(attackTimer->running);
    EXPECT_TRUE(referee->fightEnd) << "unlocking leaves the decision to whoever starts the round";
}

TEST_F(PinDetection, AHandlerThatStopsTheCountdownIsHeard) {
    // The handler clears the flag while the event is being raised, in the very frame that would
    // otherwise take the first 0.125 s off. The referee therefore has to read the flag again after
    // the event.
    referee->CountdownStarted.Subscribe([this] { referee->counting = false; });
    PlaceHero(kOnTopX, kOnTopY);
    Steps(5);
    EXPECT_FALSE(referee->IsCounting());
    EXPECT_FLOAT_EQ(referee->CountdownTimer(), referee->countdownDuration) << "not counted down once stopped";
}

TEST_F(PinDetection, TheRefereeOfTheSceneIsTheOneCreatedLast) {
    EXPECT_EQ(EnemyFightSystem::instance.Get(), referee);
    // The new component takes over the shared instance although the first referee still exists, so
    // adding a second one redirects whoever reads the instance.
    auto* second = Make("Second referee")->AddComponent<EnemyFightSystem>();
    EXPECT_EQ(EnemyFightSystem::instance.Get(), second);
}

}  // namespace
}  // namespace MatchTesting
