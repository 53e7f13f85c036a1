/*
 * Checks what the player sees, hears and feels around a duel: the countdown bar, sweat and
 * vibration, knock effects, outfits, the finger cursor and the encouragement text. The fixture
 * adds the bar, sweat and vibration to the duel, and the tests move the nails to start or break a
 * countdown, then read back objects, sounds and vibration records. The referee drives the
 * countdown parts, which react to its start and its end. The remaining components are built inside
 * their own tests. Many checks need frames to run first, because fades, blends and the bar advance
 * with time.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/data/Register.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Vibration.h"
#include "engine/render/MeshRenderer.h"
#include "src/core/CommonGameplayFacade.h"
#include "src/match/BarCountdown.h"
#include "src/match/CountdownDurationChanger.h"
#include "src/match/FillBarWithValue.h"
#include "src/match/FingerCursor.h"
#include "src/match/HapticOnHit.h"
#include "src/match/OnCountdownFingerEffects.h"
#include "src/match/RoundTextVisibility.h"
#include "src/match/SkinChanger.h"
#include "tests/src/match/DuelFixture.h"

namespace MatchTesting {
namespace {

// The duel with the countdown's bar, the sweat and the vibration added as a level would have them.
class FighterFeedback : public DuelTest {
protected:
    // The settings file is written first so that it exists by the time the duel is built. Bar and
    // sweat start hidden and the nails end up apart, so no countdown is running when a test
    // begins.
    void SetUp() override {
        WriteAsset("Resources/HapticSettings.json",
                   R"({"type": "HapticSettings", "lightAmplitude": 40, "lightDuration": 10,
            "mediumAmplitude": 120, "mediumDuration": 30, "heavyAmplitude": 255, "heavyDuration": 80})");
        DuelTest::SetUp();
        // The fill's driver stays active while the bar is hidden, so it hears every countdown start.
        body = Make("Bar");
        fill = Make("BarFill", body)->AddComponent<Engine::Image>();
        body->SetActive(false);
        auto* driver = Make("BarDriver");
        fillBar = driver->AddComponent<Zub::FillBarWithValue>();
        fillBar->_image = fill;
        auto* bar = driver->AddComponent<Zub::BarCountdown>();
        bar->_body = body;
        bar->_fillBar = fillBar;
        sweat = Make("Sweat");
        sweat->SetActive(false);
        auto* effects = Make("FingerEffects")->AddComponent<Zub::OnCountdownFingerEffects>();
        effects->_sweating = sweat;
        effects->_doHaptics = true;
        Apart();
        Step();
    }
    // Number of vibrations recorded so far. Comparing it before and after a stretch of frames
    // shows whether anything buzzed in between.
    int Felt() const { return static_cast<int>(app->Get<Engine::Vibration>().Recorder()->Records().size()); }
    // The player's nail on top of the opponent's, touching, until the countdown has run `seconds`.
    void PinFor(float seconds) {
        // The loop below ends only when a countdown starts, so the referee must still be judging:
        // after a decided round it would run forever.
        PlaceHero(0, 0.3f);
        while (!referee->counting) Step();
        // Counts whole frames after the one that started the countdown: at 0.125 s a frame,
        // PinFor(0.5f) runs four more.
        for (float t = kDt; t <= seconds; t += kDt) Step();
    }
    Engine::SceneObject* body = nullptr;
    Engine::Image* fill = nullptr;
    Zub::FillBarWithValue* fillBar = nullptr;
    Engine::SceneObject* sweat = nullptr;
};

TEST_F(FighterFeedback, TheBarFillsWhileTheCountdownRunsAndABreakHidesBarAndSweatAndStopsTheBuzz) {
    EXPECT_FALSE(body->ActiveSelf());
    PinFor(1);
    ASSERT_TRUE(referee->counting);
    EXPECT_TRUE(body->ActiveSelf());
    EXPECT_TRUE(sweat->ActiveSelf());
    EXPECT_FLOAT_EQ(fillBar->max, referee->countdownDuration);
    // One second of three has passed (the frame that started it counts): a third of the bar.
    EXPECT_NEAR(fill->FillAmount(),
                (referee->countdownDuration - referee->countdownTimer) / referee->countdownDuration, 0.05f);
    // One frame is 0.125 / 3, about 0.042, of the bar, so the tolerance of 0.05 above lets the bar
    // be one frame behind the referee's timer but not two.
    EXPECT_GT(fill->FillAmount(), 0.3f);
    const int buzzes = Felt();
    EXPECT_GE(buzzes, 3) << "a medium buzz at every gap of the countdown's first second";
    EXPECT_EQ(app->Get<Engine::Vibration>().Recorder()->Records().back().amplitude, 120);

    Apart();
    Step();
    EXPECT_FALSE(referee->counting);
    EXPECT_FALSE(body->ActiveSelf());
    EXPECT_FALSE(sweat->ActiveSelf());
    // Two seconds of frames, in which a countdown still running would have buzzed again.
    Steps(16);
    EXPECT_EQ(Felt(), buzzes);
}

TEST_F(FighterFeedback, AfterTheMatchIsWonACountdownNeitherSweatsNorBuzzes) {
    PinFor(0.5f);
    ASSERT_TRUE(sweat->ActiveSelf());
    // The win is pushed while the countdown is still running, so the hiding has to come from the
    // change of state and not from the countdown's end.
    machine->Push(std::make_shared<Zub::Core::WinState>());
    EXPECT_FALSE(sweat->ActiveSelf()) << "the win hides the sweat at once";
    Apart();
    Step();
    // Taken after the first pin is broken, so that its buzzes aren't charged to the second
    // countdown.
    const int buzzes = Felt();
    PinFor(1);
    ASSERT_TRUE(referee->counting);
    EXPECT_FALSE(sweat->ActiveSelf());
    EXPECT_EQ(Felt(), buzzes);
    EXPECT_TRUE(body->ActiveSelf()) << "the bar still shows the countdown";
}

// A loss hides the sweat as a win does, but it leaves no lasting block on the effects.
TEST_F(FighterFeedback, ALossHidesTheSweatButALaterCountdownShowsItAgain) {
    PinFor(0.5f);
    machine->Push(std::make_shared<Zub::Core::LoseState>());
    EXPECT_FALSE(sweat->ActiveSelf());
    Apart();
    Step();
    PinFor(0.25f);
    EXPECT_TRUE(sweat->ActiveSelf());
}

TEST_F(FighterFeedback, TheDurationControlCyclesThreeTwoOneAndSetsTheReferee) {
    auto* label = Make("DurationLabel")->AddComponent<Engine::Text>();
    auto* changer = Make("Duration")->AddComponent<CountdownDurationChanger>();
    changer->textDuration = label;
    // A length the control can't show: if merely displaying 3s wrote to the referee, the 2.5 would
    // be lost.
    referee->SetCoundownDuration(2.5f);
    Step();
    EXPECT_EQ(label->text, "3s");
    EXPECT_FLOAT_EQ(referee->countdownDuration, 2.5f) << "showing the length changes nothing yet";
    // A toggle moves on first and then applies the new length, so the first call gives 2 and not
    // 3; after 1 it wraps back to 3.
    for (auto [text, seconds] : {std::pair{"2s", 2.0f}, {"1s", 1.0f}, {"3s", 3.0f}, {"2s", 2.0f}}) {
        changer->ToggleDuration();
        EXPECT_EQ(label->text, text);
        EXPECT_FLOAT_EQ(referee->countdownDuration, seconds);
    }
    // With no successor in the cycle the value stays 5, yet it is still handed to the referee,
    // which held 2 from the last toggle.
    changer->duration = 5;
    changer->ToggleDuration();
    EXPECT_EQ(label->text, "5s") << "a length outside the cycle stays";
    EXPECT_FLOAT_EQ(referee->countdownDuration, 5);
    // The next countdown runs for the new length.
    PinFor(0.125f);
    EXPECT_FLOAT_EQ(fillBar->max, 5);
}

// The destroyed referee's pointer must not be handed out again. Between the two referees the
// answer is null, so a caller has to expect that.
TEST_F(FighterFeedback, TheFacadeFindsTheRefereeAndLetsGoOfADestroyedOne) {
    EXPECT_EQ(Zub::Core::CommonGameplayFacade::_enemyFightSystem(), referee);
    Engine::DestroyImmediate(&referee->GameObject());
    EXPECT_EQ(Zub::Core::CommonGameplayFacade::_enemyFightSystem(), nullptr);
    auto* second = Make("Second Referee")->AddComponent<EnemyFightSystem>();
    EXPECT_EQ(Zub::Core::CommonGameplayFacade::_enemyFightSystem(), second);
}

// The cooldown runs from the last knock that gave feedback. The third knock comes 0.125 s after
// the ignored second one but 0.25 s after the first, and is felt; had the ignored one restarted
// the wait, the third would be refused too.
TEST_F(FighterFeedback, KnocksGiveFeedbackFromTheSpeedBoundOnAndOncePerCooldown) {
    WriteAsset("fx/spark.json", R"({"type": "Prefab", "objects": [{"name": "Spark"}]})");
    auto* thumb = Make("Thumb");
    auto* rb = thumb->AddComponent<Engine::Rigidbody>();
    rb->SetUseGravity(false);
    auto* source = thumb->AddComponent<Engine::AudioSource>();
    auto* hit = thumb->AddComponent<HapticOnHit>();
    hit->rb = rb;
    hit->audioSource = source;
    hit->soundEffects = {Engine::Ref<Engine::AudioClip>(app->Assets().Load<Engine::AudioClip>("sound/win"))};
    hit->particleEffect = Engine::Ref<Engine::Object>(app->Assets().Load("fx/spark"));
    Engine::Collision knock;
    knock.contacts.push_back({});
    knock.contacts.back().point = {1, 2, 3};
    knock.contacts.back().normal = {0, 0, 1};
    // Counts the transforms in the scene. The prefab holds a single object, so one spark adds
    // exactly 1.
    auto sparks = [&] { return static_cast<int>(scene().FindAll<Engine::Transform>(true).size()); };

    struct Case {
        const char* name;
        float speed;
        float after;  // seconds since the last knock
        bool felt;
    };
    const std::vector<Case> cases = {
        {"at exactly the slowest speed", 1.0f, 1, true},
        {"0.1 s later", 3, 0.125f, false},
        {"a cooldown after the first", 3, 0.125f, true},
        {"too slow", 0.99f, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Steps(static_cast<int>(c.after / kDt));
        rb->SetVelocity({0, c.speed, 0});
        // Both counts are taken after the waiting frames and right before the knock, so an earlier
        // spark that expires in the meantime doesn't upset the difference.
        const size_t sounds = Sounds().size();
        const int objects = sparks();
        // The collision is handed over directly instead of being produced by physics: the speed
        // comes from the velocity just set and the spark's place from the contact point.
        hit->OnCollisionEnter(knock);
        EXPECT_EQ(Sounds().size(), sounds + (c.felt ? 1 : 0));
        EXPECT_EQ(sparks(), objects + (c.felt ? 1 : 0));
    }
    Engine::SceneObject* spark = scene().FindObject("Spark", true);
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->GetTransform().Position(), (Engine::Vector3{1, 2, 3}));
    // The lifetime in frames plus two to spare, since the cast rounds a fraction of a frame down.
    Steps(static_cast<int>(HapticOnHit::kEffectLifetime / kDt) + 2);
    EXPECT_EQ(scene().FindObject("Spark", true), nullptr) << "a spark goes once it has played";
}

TEST_F(FighterFeedback, AnOutfitReplacesTheMaskTheWristItemAndTheHandColour) {
    // Red tells the materials apart: outfits 0, 1 and 2 have 0.0, 0.1 and 0.2, and the default has
    // 1. One channel is enough to see what the hand wears.
    WriteAsset("skin/default.json", R"({"type": "Material", "color": [1, 1, 1, 1]})");
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        WriteAsset(
            "skin/mask" + n + ".json",
            R"({"type": "Prefab", "objects": [{"name": "Mask)" + n +
                R"(", "components": [{"type": "BlendShapeMesh", "blendShapes": ["angry", "blink", "sad"]}]}]})");
        WriteAsset("skin/band" + n + ".json",
                   R"({"type": "Prefab", "objects": [{"name": "Band)" + n + R"("}]})");
        WriteAsset("skin/hand" + n + ".json",
                   R"({"type": "Material", "color": [0.)" + n + R"(, 0.5, 0.5, 1]})");
        WriteAsset("skin/outfit" + n + ".json", R"({"type": "SkinVariations", "mask": {"asset": "skin/mask)" +
                                                    n + R"("}, "torsoItem": {"asset": "skin/band)" + n +
                                                    R"("}, "skinMaterial": {"asset": "skin/hand)" + n +
                                                    R"("}})");
    }
    // The player's face reads this same socket, so the outfit's mask reaches it without further
    // wiring.
    Engine::Transform& maskSocket = Obj("PlayerMaskSocket")->GetTransform();
    auto* wrist = Make("Wrist");
    Make("Old Band", wrist);
    auto* hand = Make("Hand")->AddComponent<Engine::MeshRenderer>();
    auto* bone = Make("Bone")->AddComponent<Engine::MeshRenderer>();
    // Not yet awake: the fields are set first, as a scene file would.
    auto changer = std::make_unique<SkinChanger>();
    changer->maskSocket = &maskSocket;
    changer->torsoSocket = &wrist->GetTransform();
    changer->defaultMaterial = app->Assets().Load<Engine::Material>("skin/default");
    changer->handMeshRenderer = hand;
    changer->handPartRenderers = {bone};
    for (int i = 0; i < 3; ++i)
        changer->allSkinVariations.emplace_back(
            app->Assets().Load<SkinVariations>("skin/outfit" + std::to_string(i)));
    // Adding the component puts on an outfit at once, so its fields must be complete by now.
    // Ownership passes to the object and changer is empty afterwards; skins is the pointer to use
    // from here.
    auto* skins = static_cast<SkinChanger*>(Make("Skins")->AddComponent(std::move(changer)));

    // Index of the outfit being worn, found by comparing pointers, or -1 if it is none of the
    // three.
    auto worn = [&] {
        for (int i = 0; i < 3; ++i)
            if (skins->skinVariation.Get() == skins->allSkinVariations[i].Get()) return i;
        return -1;
    };
    const int first = worn();
    ASSERT_GE(first, 0) << "a random outfit is put on at creation";
    ASSERT_EQ(maskSocket.ChildCount(), 1) << "the scene's own mask is taken off";
    EXPECT_EQ(maskSocket.GetChild(0)->GameObject().Name(), "Mask" + std::to_string(first));
    ASSERT_EQ(wrist->GetTransform().ChildCount(), 1);
    EXPECT_EQ(wrist->GetTransform().GetChild(0)->GameObject().Name(), "Band" + std::to_string(first));
    EXPECT_FLOAT_EQ(hand->color.r, 0.1f * first);
    EXPECT_FLOAT_EQ(bone->color.r, 0.1f * first);

    // The face finds the new mask and blends on it.
    PlaceHero(0, 0.3f);
    // One frame goes to finding the new mask and the others blend. The player is on top and
    // touching, so the angry weight must have left 0.
    Steps(3);
    auto* mask = Engine::BlendShapeMesh::FindInChildren(maskSocket);
    ASSERT_NE(mask, nullptr);
    EXPECT_GT(mask->GetBlendShapeWeight(EmotionChanger::kAngryShape), 0);

    // Never the outfit already worn: 0 gives 1 and 2 wraps to 0. With the same one, an update that
    // did nothing would go unnoticed.
    const int next = (first + 1) % 3;
    skins->skinVariation = skins->allSkinVariations[next];
    skins->UpdateSkin();
    ASSERT_EQ(maskSocket.ChildCount(), 1);
    EXPECT_EQ(maskSocket.GetChild(0)->GameObject().Name(), "Mask" + std::to_string(next));
    EXPECT_EQ(wrist->GetTransform().ChildCount(), 1);
    EXPECT_FLOAT_EQ(hand->color.r, 0.1f * next);

    // Leaves both sockets empty and puts the default material back, whose red of 1 no outfit has.
    skins->ClearSkin();
    EXPECT_EQ(maskSocket.ChildCount(), 0);
    EXPECT_EQ(wrist->GetTransform().ChildCount(), 0);
    EXPECT_FLOAT_EQ(hand->color.r, 1);
}

// The picture sits at the pointer plus the offset: (200, 300) with (10, -20) gives (210, 280). It
// follows a move within one frame, while alpha and scale take their set durations.
TEST_F(FighterFeedback, TheFingerFollowsThePointerAndShowsWhilePressed) {
    auto* cursor = Make("Cursor");
    cursor->GetTransform().SetLocalScale({1, 1, 1});
    auto* picture = Make("Finger", cursor)->AddComponent<Engine::Image>();
    auto* finger = cursor->AddComponent<FingerCursor>();
    finger->_hand = picture;
    finger->_followOffset = {10, -20, 0};
    finger->_scaleDuration = 0.25f;
    finger->_scaleTo = 0.5f;
    finger->_fadeDuration = 0.25f;
    Step();
    EXPECT_FLOAT_EQ(picture->Alpha(), 0) << "hidden until the screen is touched";
    app->GetInput().PointerDown({200, 300});
    Step();
    // With the frame before, this makes 4 * 0.125 = 0.5 s, past the 0.25 s of both the fade and
    // the scaling, so the end values can be checked.
    Steps(3);
    EXPECT_EQ(picture->GetTransform().Position(), (Engine::Vector3{210, 280, 0}));
    EXPECT_FLOAT_EQ(picture->Alpha(), 1);
    EXPECT_NEAR(picture->GetTransform().LocalScale().x, 0.5f, 1e-4f);
    app->GetInput().PointerMove({250, 320});
    Step();
    EXPECT_EQ(picture->GetTransform().Position(), (Engine::Vector3{260, 300, 0}));
    app->GetInput().PointerUp({250, 320});
    Step();
    Steps(3);
    EXPECT_FLOAT_EQ(picture->Alpha(), 0);
    EXPECT_NEAR(picture->GetTransform().LocalScale().x, 1, 1e-4f);
}

}  // namespace
}  // namespace MatchTesting

namespace MatchTesting {
namespace {

// The encouragement belongs to a round in play: not before the first tap, not beside "TAP TO
// CONTINUE" or a result banner.
TEST_F(DuelTest, TheEncouragementShowsOnlyWhileARoundIsInPlay) {
    Engine::SceneObject* cheer = Obj("Encouragement");
    // The referee writes the text even before the round starts; this component decides only
    // whether the label is shown. The two can therefore disagree, with the right text on a hidden
    // object.
    auto* visibility = Make("Round Texts")->AddComponent<RoundTextVisibility>();
    visibility->label = Label("Encouragement");
    visibility->match = match;
    PlaceHero(0, -0.3f);  // the opponent on top, touching: the referee writes "ESCAPE THE PIN!"
    Step();
    EXPECT_EQ(Label("Encouragement")->text, "ESCAPE THE PIN!");
    EXPECT_FALSE(cheer->ActiveSelf()) << "before the first tap";
    Tap();
    Step();
    EXPECT_TRUE(cheer->ActiveSelf());
    // The player's nail stays below, so the countdown runs out as a loss and the lose banner comes
    // up.
    ASSERT_GT(StepsUntilDecided(), 0);
    Step();
    EXPECT_TRUE(Obj("ShortLose")->ActiveSelf());
    EXPECT_FALSE(cheer->ActiveSelf()) << "the banner stands alone";
    Tap();
    Step();
    EXPECT_TRUE(cheer->ActiveSelf()) << "the next round";

    // Adds a condition to that of a round in play. At (0.6, -0.3) the nails are about 0.67 apart,
    // outside the contact radius, so the label hides although the player is still lower.
    visibility->onlyWhileTouching = true;
    PlaceHero(0.6f, -0.3f);  // lower, not touching
    Step();
    EXPECT_FALSE(cheer->ActiveSelf()) << "no pin to escape";
    PlaceHero(0, -0.3f);
    Step();
    EXPECT_TRUE(cheer->ActiveSelf());
}

}  // namespace
}  // namespace MatchTesting
