/*
 * Drives an Animator through simulated frames and reads the results back from the hand's
 * transforms. The fixtures write constant pose clips and a JSON state machine to the test's
 * assets, load the controller and attach an animator to the hand. The tests then set parameters,
 * step frames and check the state name, the triggers and the thumb's position. Clips are written
 * before the controller that refers to them, because Controller loads its file straight away. A
 * parameter set between two frames shows its effect only after the next one, so the number and
 * length of the frames are part of each expectation. Two further tests check the blend weight
 * function by itself and the text of load errors.
 */
#include <gtest/gtest.h>

#include "tests/engine/anim/AnimTestSupport.h"
#include "tests/support/LoadErrors.h"

namespace Engine::Testing {
namespace {

// The opponent's hand: an idle loop, attacks fired by triggers that return to idle when they
// end, and an any-state "Idle" trigger.
class HandController : public AnimTest {
protected:
    // The base SetUp must run first, since it makes the hand and thumb that the clips and the
    // animator work on. The two attack clips are written with loop off, while idle and struggle
    // keep the looping default; all four last one second.
    void SetUp() override {
        AnimTest::SetUp();
        PoseClip("idle", {{"Thumb", "localPosition.x", 0}});
        PoseClip("down", {{"Thumb", "localPosition.x", 1}}, 1, false);
        PoseClip("left", {{"Thumb", "localPosition.x", 2}}, 1, false);
        PoseClip("struggle", {{"Thumb", "localPosition.x", 3}});
        // Both attacks start only from Idle, whereas Struggling and Idle can be entered from any
        // state through "*". The attacks return by exit time 1, a full play of the clip, with no
        // condition. Every duration is 0, so a state change shows the new pose in the same frame
        // instead of a blend. LookBack is declared but left out of the transitions, to give the
        // tests a trigger that nothing consumes.
        controller = Controller("hand", {{"parameters",
                                          {{{"name", "DownAttack"}, {"type", "Trigger"}},
                                           {{"name", "LeftAttack"}, {"type", "Trigger"}},
                                           {{"name", "Struggling"}, {"type", "Trigger"}},
                                           {{"name", "Idle"}, {"type", "Trigger"}},
                                           {{"name", "LookBack"}, {"type", "Trigger"}}}},
                                         {"defaultState", "Idle"},
                                         {"states",
                                          {{{"name", "Idle"}, {"clip", ClipRef("idle")}},
                                           {{"name", "DownAttack"}, {"clip", ClipRef("down")}},
                                           {{"name", "LeftAttack"}, {"clip", ClipRef("left")}},
                                           {{"name", "Struggling"}, {"clip", ClipRef("struggle")}}}},
                                         {"transitions",
                                          {{{"from", "Idle"},
                                            {"to", "DownAttack"},
                                            {"duration", 0},
                                            {"conditions", {{{"parameter", "DownAttack"}}}}},
                                           {{"from", "Idle"},
                                            {"to", "LeftAttack"},
                                            {"duration", 0},
                                            {"conditions", {{{"parameter", "LeftAttack"}}}}},
                                           {{"from", "*"},
                                            {"to", "Struggling"},
                                            {"duration", 0},
                                            {"conditions", {{{"parameter", "Struggling"}}}}},
                                           {{"from", "*"},
                                            {"to", "Idle"},
                                            {"duration", 0},
                                            {"canTransitionToSelf", false},
                                            {"conditions", {{{"parameter", "Idle"}}}}},
                                           {{"from", "DownAttack"},
                                            {"to", "Idle"},
                                            {"duration", 0},
                                            {"hasExitTime", true},
                                            {"exitTime", 1}},
                                           {{"from", "LeftAttack"},
                                            {"to", "Idle"},
                                            {"duration", 0},
                                            {"hasExitTime", true},
                                            {"exitTime", 1}}}}});
        animator = AddAnimator(controller);
    }
    // Each clip holds the thumb at its own x (idle 0, down 1, left 2, struggle 3), so this one
    // number tells which clip is posing the hand.
    float ThumbX() const { return thumb->LocalPosition().x; }

    AnimatorController* controller = nullptr;
    Animator* animator = nullptr;
};

// Separates three fates of a trigger: DownAttack is consumed by the transition it fires, LookBack
// stays set until it is reset by hand, and LeftAttack waits until a state is reached that can use
// it.
TEST_F(HandController, ATransitionConsumesItsTriggerAndOtherTriggersStaySet) {
    // The first frame settles the animator in its default state, so that the triggers set next are
    // judged from Idle.
    Frame();
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    animator->SetTrigger("DownAttack");
    animator->SetTrigger("LookBack");  // declared, but no transition tests it
    Frame();
    EXPECT_EQ(animator->CurrentStateName(), "DownAttack");
    EXPECT_FLOAT_EQ(ThumbX(), 1);
    EXPECT_FALSE(animator->GetTrigger("DownAttack"));
    Frames(30);
    EXPECT_TRUE(animator->GetTrigger("LookBack"));
    animator->ResetTrigger("LookBack");
    EXPECT_FALSE(animator->GetTrigger("LookBack"));

    // A trigger that no transition of the current state uses waits for one that does.
    animator->SetTrigger(Animator::StringToHash("LeftAttack"));
    // The attack was entered 30 frames earlier, and these ten still fall within its one-second
    // clip. LeftAttack has a transition from Idle only, so the state must not change and the
    // trigger must not be lost.
    Frames(10);
    EXPECT_EQ(animator->CurrentStateName(), "DownAttack");
    EXPECT_TRUE(animator->GetTrigger("LeftAttack"));
    // The count has to be large enough to finish DownAttack and small enough that LeftAttack, also
    // one second long, has not yet returned to Idle by its own exit time.
    Frames(60);  // the attack ends, idle takes the waiting trigger at once
    EXPECT_EQ(animator->CurrentStateName(), "LeftAttack");
    EXPECT_FLOAT_EQ(ThumbX(), 2);
}

TEST_F(HandController, AnyStateTransitionsFireFromEveryStateAndMayRefuseToRestartTheirOwn) {
    // The list covers all four states of the controller, including the two targets of the
    // any-state transitions. Each round ends in Idle, and Play then moves to the next starting
    // state without needing a transition to it.
    for (const char* from : {"Idle", "DownAttack", "LeftAttack", "Struggling"}) {
        SCOPED_TRACE(from);
        animator->Play(from);
        Frame();
        // Stops the test here if Play did not reach the state, because the checks below would
        // otherwise say nothing about leaving it.
        ASSERT_EQ(animator->CurrentStateName(), from);
        animator->SetTrigger("Struggling");
        Frame();
        EXPECT_EQ(animator->CurrentStateName(), "Struggling");
        EXPECT_FLOAT_EQ(ThumbX(), 3);
        animator->SetTrigger("Idle");
        Frame();
        EXPECT_EQ(animator->CurrentStateName(), "Idle");
    }
    // "Idle" may not restart Idle, so the trigger is left for later.
    Frames(5);
    // Five frames have carried Idle past its beginning. A restart would set the normalized time
    // back, so a larger value after the next frame shows that the state simply played on. The
    // trigger stays set because no transition took it.
    float before = animator->CurrentStateNormalizedTime();
    animator->SetTrigger("Idle");
    Frame();
    EXPECT_GT(animator->CurrentStateNormalizedTime(), before);
    EXPECT_TRUE(animator->GetTrigger("Idle"));
}

// Quarter-second steps are exact in binary floating point, so the sums carry no rounding error.
// The frame that takes the trigger enters the attack at time 0, three more bring it to 0.75, and
// the fourth reaches the exit time of 1 and changes to Idle within that same frame.
TEST_F(HandController, ExitTimeEndsTheAttack) {
    Frame(0.25f);
    animator->SetTrigger("DownAttack");
    Frame(0.25f);
    ASSERT_EQ(animator->CurrentStateName(), "DownAttack");
    Frames(3, 0.25f);
    EXPECT_EQ(animator->CurrentStateName(), "DownAttack");
    EXPECT_FLOAT_EQ(animator->CurrentStateNormalizedTime(), 0.75f);
    Frame(0.25f);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_FLOAT_EQ(ThumbX(), 0);
}

// While disabled, the animator neither writes transforms nor takes transitions, yet it still
// records triggers. The trigger set meanwhile is acted on in the first frame after enabling.
TEST_F(HandController, DisabledAnimatorHoldsPoseStateAndTriggers) {
    Frame();
    animator->SetEnabled(false);
    animator->SetTrigger("DownAttack");
    // No clip holds the value 7, so if the animator wrote the pose even once during the 20 frames,
    // it would be replaced and the check would notice.
    thumb->SetLocalPosition({7, 0, 0});
    Frames(20);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_FLOAT_EQ(ThumbX(), 7);
    EXPECT_TRUE(animator->GetTrigger("DownAttack"));

    animator->SetEnabled(true);
    Frame();
    EXPECT_EQ(animator->CurrentStateName(), "DownAttack");
    EXPECT_FLOAT_EQ(ThumbX(), 1);
}

// A setter takes effect only if the name is declared with the matching type. HitFront is not
// declared at all, so reading it gives 0; DownAttack is a trigger, so neither SetFloat nor SetBool
// may set it, and the hand stays in Idle.
TEST_F(HandController, UndeclaredOrMistypedParametersAreIgnored) {
    Frame();
    animator->SetTrigger("HitFront");
    animator->SetFloat("DownAttack", 1);  // a trigger, not a float
    animator->SetBool("DownAttack", true);
    Frame();
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_FALSE(animator->GetTrigger("DownAttack"));
    EXPECT_EQ(animator->GetFloat("HitFront"), 0);
    EXPECT_FALSE(animator->HasParameter("HitFront"));
    EXPECT_TRUE(animator->HasParameter("DownAttack"));
}

TEST_F(AnimTest, ParameterConditions) {
    struct Case {
        const char* type;
        const char* mode;
        float threshold;
        nlohmann::json initial;
        nlohmann::json value;
        bool fires;
    };
    // The starting value never fires; the value set afterwards fires or not.
    const std::vector<Case> cases = {
        {"Bool", "If", 0, false, true, true},     {"Bool", "If", 0, false, false, false},
        {"Bool", "IfNot", 0, true, false, true},  {"Bool", "IfNot", 0, true, true, false},
        {"Float", "Greater", 0.5f, 0, 0.6, true}, {"Float", "Greater", 0.5f, 0, 0.5, false},
        {"Float", "Less", 0.5f, 1, 0.4, true},    {"Float", "Less", 0.5f, 1, 0.5, false},
        {"Int", "Equals", 3, 0, 3, true},         {"Int", "Equals", 3, 0, 2, false},
        {"Int", "Greater", 3, 0, 4, true},        {"Int", "Greater", 3, 0, 3, false},
        {"Int", "Less", 3, 5, 2, true},           {"Int", "Less", 3, 5, 3, false},
        {"Int", "NotEqual", 3, 3, 2, true},       {"Int", "NotEqual", 3, 3, 3, false},
    };
    // Both clips are shared by all cases; only the controller differs from one case to the next.
    PoseClip("rest", {{"Thumb", "localPosition.x", 0}});
    PoseClip("moved", {{"Thumb", "localPosition.x", 1}});
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.type) + " " + c.mode + " " + c.value.dump());
        // Every case gets its own asset name, so it loads a controller with its own parameter type
        // and condition. No defaultState is given, and the test expects the animator to begin in
        // A, the first state listed.
        auto* controller = Controller(
            "cond" + std::to_string(i),
            {{"parameters", {{{"name", "P"}, {"type", c.type}, {"default", c.initial}}}},
             {"states",
              {{{"name", "A"}, {"clip", ClipRef("rest")}}, {{"name", "B"}, {"clip", ClipRef("moved")}}}},
             {"transitions",
              {{{"from", "A"},
                {"to", "B"},
                {"duration", 0},
                {"conditions", {{{"parameter", "P"}, {"mode", c.mode}, {"threshold", c.threshold}}}}}}}});
        // A new object per case keeps the parameter values apart. It gets no Thumb child, so the
        // clips have nothing to move here and only the state name is checked.
        SceneObject* o = Make("Case");
        auto* a = o->AddComponent<Animator>();
        a->SetController(controller);
        Frame();
        // Confirms that the starting value alone does not fire; without this, a transition taken
        // too early would look like a pass in the cases that should end in B.
        ASSERT_EQ(a->CurrentStateName(), "A");
        // The setter has to match the declared type, because a mismatched one is ignored and the
        // case would then test only its starting value.
        if (std::string(c.type) == "Bool") a->SetBool("P", c.value.get<bool>());
        if (std::string(c.type) == "Float") a->SetFloat("P", c.value.get<float>());
        if (std::string(c.type) == "Int") a->SetInteger("P", c.value.get<int>());
        Frame();
        EXPECT_EQ(a->CurrentStateName(), c.fires ? "B" : "A");
    }
}

// Idle and attack poses with a half-second cross-fade between them.
class CrossFade : public AnimTest {
protected:
    // Both transitions last 0.5 seconds and need a trigger, Go towards Attack and Back towards
    // Idle. Neither has an exit time, so a test decides exactly in which frame a fade begins.
    void SetUp() override {
        AnimTest::SetUp();
        PoseClip("idle", {{"Thumb", "localPosition.x", 0}, {"Thumb", "localEulerAngles.z", 0}});
        // Only the attack moves the tip: the idle side of the fade uses the tip's rest scale.
        PoseClip("attack", {{"Thumb", "localPosition.x", 10},
                            {"Thumb", "localEulerAngles.z", 90},
                            {"Thumb/Tip", "localScale.y", 3}});
        animator = AddAnimator(Controller(
            "fade",
            {{"parameters", {{{"name", "Go"}, {"type", "Trigger"}}, {{"name", "Back"}, {"type", "Trigger"}}}},
             {"states",
              {{{"name", "Idle"}, {"clip", ClipRef("idle")}},
               {{"name", "Attack"}, {"clip", ClipRef("attack")}}}},
             {"transitions",
              {{{"from", "Idle"},
                {"to", "Attack"},
                {"duration", 0.5},
                {"conditions", {{{"parameter", "Go"}}}}},
               {{"from", "Attack"},
                {"to", "Idle"},
                {"duration", 0.5},
                {"conditions", {{{"parameter", "Back"}}}}}}}}));
    }
    Animator* animator = nullptr;
};

// The frame that takes the trigger starts the fade at progress 0, and CurrentStateName already
// gives the target. Five steps of 0.05 are 0.25 of the 0.5 seconds, so progress is 0.5: x is
// halfway from 0 to 10, the angle halfway from 0 to 90, and the tip's y scale halfway from its
// rest value 1 to 3. Five more steps complete it.
TEST_F(CrossFade, ValuesBlendLinearlyOverTheFade) {
    Frame(0.05f);
    animator->SetTrigger("Go");
    Frame(0.05f);
    EXPECT_TRUE(animator->IsInTransition());
    EXPECT_EQ(animator->CurrentStateName(), "Attack");
    EXPECT_NEAR(thumb->LocalPosition().x, 0, 1e-4f);

    Frames(5, 0.05f);
    EXPECT_NEAR(animator->TransitionProgress(), 0.5f, 1e-4f);
    EXPECT_NEAR(thumb->LocalPosition().x, 5, 1e-3f);
    EXPECT_NEAR(thumb->LocalEulerAngles().z, 45, 1e-2f);
    EXPECT_NEAR(tip->LocalScale().y, 2, 1e-3f);
    // No clip animates the x scale, so it must keep its rest value even while y is being blended
    // on the same transform.
    EXPECT_NEAR(tip->LocalScale().x, 1, 1e-6f);

    Frames(5, 0.05f);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_NEAR(thumb->LocalPosition().x, 10, 1e-4f);
    EXPECT_NEAR(tip->LocalScale().y, 3, 1e-4f);
}

// Six frames give one that starts the fade and five that advance it to 0.5, hence x = 5. The new
// fade begins at 6 and runs to 0, so half of it gives 3; starting from the full Attack pose would
// give 5 instead. The tip's scale returns to its rest value 1, although the idle clip has no curve
// for it.
TEST_F(CrossFade, AFadeThatInterruptsAFadeStartsFromTheBlendedPose) {
    Frame(0.05f);
    animator->SetTrigger("Go");
    Frames(6, 0.05f);
    ASSERT_NEAR(thumb->LocalPosition().x, 5, 1e-3f);
    animator->SetTrigger("Back");
    Frame(0.05f);  // the first fade reaches 0.6, then the second starts from there
    EXPECT_NEAR(thumb->LocalPosition().x, 6, 1e-3f);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    Frames(5, 0.05f);
    EXPECT_NEAR(thumb->LocalPosition().x, 3, 1e-3f);
    Frames(5, 0.05f);
    EXPECT_NEAR(thumb->LocalPosition().x, 0, 1e-4f);
    EXPECT_NEAR(tip->LocalScale().y, 1, 1e-4f);
}

TEST_F(AnimTest, TwoDimensionalBlendIsExactAtTheClipPoints) {
    struct Point {
        float x, y, value;
    };
    // Values no mixture of the others can reproduce.
    const std::vector<Point> points = {{0, 0, 1}, {1, 1, 10}, {-1, 1, 100}, {1, -1, 1000}, {-1, -1, 10000}};
    // Each point becomes a one-value clip placed at its position in the blend: the centre and the
    // four corners of a square.
    nlohmann::json motions = nlohmann::json::array();
    for (size_t i = 0; i < points.size(); ++i) {
        PoseClip("pose" + std::to_string(i), {{"Thumb", "localPosition.x", points[i].value}});
        motions.push_back(
            {{"clip", ClipRef("pose" + std::to_string(i))}, {"position", {points[i].x, points[i].y}}});
    }
    // A single state without transitions leaves BlendX and BlendY as the only things that change
    // the pose.
    auto* animator = AddAnimator(Controller(
        "steer",
        {{"parameters", {{{"name", "BlendX"}, {"type", "Float"}}, {{"name", "BlendY"}, {"type", "Float"}}}},
         {"states",
          {{{"name", "Steer"}, {"blend", {{"x", "BlendX"}, {"y", "BlendY"}, {"motions", motions}}}}}}}));
    for (const auto& p : points) {
        SCOPED_TRACE(testing::Message() << "(" << p.x << ", " << p.y << ")");
        animator->SetFloat("BlendX", p.x);
        animator->SetFloat("BlendY", p.y);
        Frame();
        // The tolerance grows with the value: 0.1 at 10000 but only 0.00001 at 1. At the centre, a
        // stray weight of 0.00001 on the 10000 pose would already add about 0.1 and fail.
        EXPECT_NEAR(thumb->LocalPosition().x, p.value, p.value * 1e-5f);
    }
    // Between two corners on an edge the pose lies strictly between the poses around it.
    animator->SetFloat("BlendX", 1);
    // The point (1, 0.5) lies on the edge between the corners holding 10 and 1000. The test fixes
    // only the bounds, from the centre's 1 to 1000, and not an exact mixture.
    animator->SetFloat("BlendY", 0.5f);
    Frame();
    EXPECT_GT(thumb->LocalPosition().x, 1);
    EXPECT_LT(thumb->LocalPosition().x, 1000);
}

// Calls the weight function directly, without a scene or animator. Along a line, the two
// neighbouring points share the weight by closeness: at 1.75, the point at 1 gets 0.25 and the
// point at 2 gets 0.75. Outside the line the end point takes everything, and a lone point gets 1
// wherever p is.
TEST(BlendWeights, SumToOneAndInterpolateAlongALine) {
    struct Case {
        std::vector<Vector2> points;
        Vector2 p;
        std::vector<float> expected;
    };
    const std::vector<Case> cases = {
        {{{0, 0}, {1, 0}, {2, 0}}, {0.5f, 0}, {0.5f, 0.5f, 0}},
        {{{0, 0}, {1, 0}, {2, 0}}, {1.75f, 0}, {0, 0.25f, 0.75f}},
        {{{0, 0}, {1, 0}, {2, 0}}, {5, 0}, {0, 0, 1}},  // beyond the last point: held there
        {{{0, 0}, {1, 0}, {2, 0}}, {-1, 0}, {1, 0, 0}},
        {{{3, 3}}, {0, 0}, {1}},
        {{{0, 0}, {0, 0}}, {1, 1}, {0.5f, 0.5f}},  // coincident points share
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "p = (" << c.p.x << ", " << c.p.y << ")");
        std::vector<float> w;
        BlendWeights(c.points, c.p, w);
        // The vector is passed in empty, so the function must size it to one weight per point. The
        // assertion also keeps the loop below from reading past the expected values.
        ASSERT_EQ(w.size(), c.expected.size());
        for (size_t i = 0; i < w.size(); ++i) EXPECT_NEAR(w[i], c.expected[i], 1e-5f) << i;
    }
}

// Each case breaks one thing in an otherwise plausible asset and expects the message to contain
// both the file's path and the place of the mistake within the JSON.
TEST_F(AnimTest, LoadErrorsNameTheFileAndTheJsonPath) {
    // The clip that the broken controllers refer to has to exist, or the load could fail on the
    // missing file before reaching the intended mistake.
    PoseClip("pose", {{"Thumb", "localPosition.x", 1}});
    struct Case {
        const char* what;
        std::string json;
        const char* expected;
    };
    // Shared by most controller cases: two states, A with a clip and B with none. It is a fragment
    // without outer braces, to be joined into each case's object.
    const std::string states =
        R"("states": [{"name": "A", "clip": {"asset": "anim/pose.json"}}, {"name": "B"}])";
    // The expected texts are only parts of the message, and positions count from zero. In "short
    // key" the second key, [1], has a time but no value, so the path ends in /keys/1.
    const std::vector<Case> cases = {
        {"unknown property",
         R"({"type": "AnimationClip", "curves": [{"property": "localPosition.w", "keys": []}]})",
         "/curves/0/property: 'localPosition.w'"},
        {"short key",
         R"({"type": "AnimationClip", "curves": [{"property": "active", "keys": [[0, 1], [1]]}]})",
         "/curves/0/keys/1: expected a key"},
        {"unknown state",
         R"({"type": "AnimatorController", "parameters": [{"name": "T", "type": "Trigger"}], )" + states +
             R"(, "transitions": [{"from": "A", "to": "C", "conditions": [{"parameter": "T"}]}]})",
         "/transitions/0/to: no state 'C'"},
        {"unknown parameter",
         R"({"type": "AnimatorController", )" + states +
             R"(, "transitions": [{"from": "*", "to": "B", "conditions": [{"parameter": "T"}]}]})",
         "/transitions/0/conditions/0/parameter: no parameter 'T'"},
        {"wrong test",
         R"({"type": "AnimatorController", "parameters": [{"name": "T", "type": "Trigger"}], )" + states +
             R"(, "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "T", "mode": "Greater"}]}]})",
         "/transitions/0/conditions/0/mode"},
        {"no exit",
         R"({"type": "AnimatorController", )" + states + R"(, "transitions": [{"from": "A", "to": "B"}]})",
         "/transitions/0: a transition without conditions"},
        {"blend by a bool", R"({"type": "AnimatorController", "parameters": [{"name": "X", "type": "Bool"}],
              "states": [{"name": "S", "blend": {"x": "X", "motions": [{"clip": {"asset": "anim/pose.json"}}]}}]})",
         "/states/0/blend/x: parameter 'X' is a bool"},
        {"default state", R"({"type": "AnimatorController", )" + states + R"(, "defaultState": "Z"})",
         "/defaultState: no state 'Z'"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        // A separate file per case ties the path found in the message to this case and keeps the
        // loads independent of each other.
        std::string path = "bad/" + std::to_string(i) + ".json";
        WriteAsset(path, cases[i].json);
        // The error text is kept so that both checks examine the same message and print it in full
        // when they fail.
        const std::string error = LoadErrorOf([&] { app->Assets().Load(path); });
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(cases[i].expected), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace Engine::Testing
