/*
 * Checks the warning that AttackTell gives before an opponent's strike: when it comes, what it
 * shows and when it goes away. The fixture builds the hand, nail, referee and mark, and records
 * each "tell" report with the app's time. A test sets lead times, makes the opponent play a random
 * attack and runs short frames, then compares the reports, the mark and the tip's colour. Contact
 * is simulated by setting the referee's interacting flag.
 */
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/data/AssetDatabase.h"
#include "engine/render/MeshRenderer.h"
#include "src/match/AttackTell.h"
#include "src/match/EnemyFightSystem.h"
#include "src/match/RandomAnimAttackPlayer.h"
#include "tests/support/EngineTest.h"

namespace {

// Also the precision of the timing checks, since a cue can only appear on a frame.
constexpr float kDt = 0.01f;
const Engine::Color kSkin{0.9f, 0.7f, 0.6f, 1};

// The opponent's hand, its thumb's last bone with the nail, the referee and the tell: the attack
// clips reach after 0.6 s and come down after 0.9 s of their own time.
class Tell : public Engine::Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto controller = std::make_unique<Engine::AnimatorController>();
        for (const char* t :
             {"DownAttack", "LeftAttack", "RightAttack", "CircleAttack", "Struggling", "Pinning", "Idle"})
            controller->parameters.push_back({t, Engine::AnimatorParameterType::Trigger, {}});
        // Resolved while the controller is still owned here; the asset store takes it over in the
        // next statement and the raw pointer it returns is used from then on.
        controller->Resolve();
        auto* c =
            static_cast<Engine::AnimatorController*>(app->Assets().Add("anim/hand", std::move(controller)));
        Engine::SceneObject* handObject = Make("Hand");
        hand = handObject->AddComponent<Engine::Animator>();
        hand->SetController(c);
        opponent = handObject->AddComponent<RandomAnimAttackPlayer>();
        opponent->EnemyHandAnim = hand;
        Engine::SceneObject* bone = Make("Bone");
        tip = bone->AddComponent<Engine::MeshRenderer>();
        tip->color = kSkin;
        referee = Make("Referee")->AddComponent<EnemyFightSystem>();
        // The nail hangs under the bone that carries the renderer. The tell is handed neither of
        // them, nor the hand or the referee, only the mark.
        referee->enemyNail = Make("Nail", bone);
        mark = Make("Mark");
        tell = Make("Tell")->AddComponent<AttackTell>();
        // All entries are equal, here and in the lead times, so it doesn't matter which attack the
        // random choice picks.
        tell->attackReach = {0.6f, 0.6f, 0.6f, 0.6f};
        tell->attackDown = {0.9f, 0.9f, 0.9f, 0.9f};
        tell->awayFromAttack = {0, 1, -1, -1};
        tell->mark = mark;
        reported_ = app->Reported.Connect([this](const std::string& kind, const nlohmann::json& fields) {
            if (kind == "tell") tells.push_back({app->Time(), fields});
        });
        Frames(1, kDt);
    }
    // Adds half a frame before cutting to a whole number, as a float quotient can land just below
    // the count meant and lose a frame.
    void Run(float seconds) { Frames(static_cast<int>(seconds / kDt + 0.5f), kDt); }

    struct Seen {
        double time;
        nlohmann::json fields;
    };
    Engine::Animator* hand = nullptr;
    RandomAnimAttackPlayer* opponent = nullptr;
    Engine::MeshRenderer* tip = nullptr;
    EnemyFightSystem* referee = nullptr;
    Engine::SceneObject* mark = nullptr;
    AttackTell* tell = nullptr;
    std::vector<Seen> tells;
    // Declared after the recordings, so it is destroyed before the list its handler writes to.
    Engine::Subscription reported_;
};

TEST_F(Tell, TheCueComesItsLeadBeforeTheReachOrAtOnceWhenTheStrikeIsQuicker) {
    struct Case {
        float speed;
        float lead;
        double cueAfter;  // seconds after the attack
        double reported;
    };
    // At double speed the strike reaches after 0.3 s: a 0.2 s lead waits 0.1 s, a 0.5 s lead
    // cannot be kept and the cue says so.
    for (const Case& c : {Case{1, 0.4f, 0.2, 0.4}, Case{2, 0.2f, 0.1, 0.2}, Case{2, 0.5f, 0, 0.3}}) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " lead " << c.lead);
        tells.clear();
        hand->SetSpeed(c.speed);
        tell->leadTimes = {c.lead, c.lead, c.lead, c.lead};
        const double attackedAt = app->Time();
        opponent->PlayRandomAttackAnim();
        Run(1.0f);
        ASSERT_EQ(tells.size(), 1u);
        EXPECT_NEAR(tells[0].time - attackedAt, c.cueAfter, kDt + 1e-6);
        EXPECT_NEAR(tells[0].fields["leadTime"].get<double>(), c.reported, 1e-6);
        Run(1.0f);  // come down and rest before the next case
    }
}

TEST_F(Tell, TheTipGlowsWhileCuedAndGetsItsOwnColourBackWhenTheStrikeComesDown) {
    // A lead as long as the reach puts the cue at the very start, so it is well under way at 0.3
    // s. By 1 s the strike, down at 0.9 s, is over.
    tell->leadTimes = {0.6f, 0.6f, 0.6f, 0.6f};
    opponent->PlayRandomAttackAnim();
    Run(0.3f);
    EXPECT_TRUE(tell->Cued());
    EXPECT_TRUE(mark->ActiveSelf());
    // One channel is enough to show a change; all three are compared once the colour has to be
    // restored.
    EXPECT_NE(tip->color.b, kSkin.b) << "the tip takes on the cue's colour";
    Run(0.7f);
    EXPECT_FALSE(tell->Cued());
    EXPECT_FALSE(mark->ActiveSelf());
    EXPECT_FLOAT_EQ(tip->color.r, kSkin.r);
    EXPECT_FLOAT_EQ(tip->color.g, kSkin.g);
    EXPECT_FLOAT_EQ(tip->color.b, kSkin.b);
}

TEST_F(Tell, AContactCutsTheAttackAndItsWarningShort) {
    // The cue is due 0.4 s in: cut before it never shows, cut after it goes off with the glow undone.
    for (float cutAt : {0.2f, 0.5f}) {
        SCOPED_TRACE(cutAt);
        tells.clear();
        // Reach 0.6 less lead 0.2 gives the 0.4 s that the two cuts lie on either side of.
        tell->leadTimes = {0.2f, 0.2f, 0.2f, 0.2f};
        opponent->PlayRandomAttackAnim();
        Run(cutAt);
        referee->interacting = true;
        Run(0.1f);
        EXPECT_FALSE(tell->Cued());
        EXPECT_FALSE(mark->ActiveSelf());
        EXPECT_FLOAT_EQ(tip->color.b, kSkin.b);
        EXPECT_EQ(tells.size(), cutAt < 0.4f ? 0u : 1u);
        referee->interacting = false;
        // Runs well past the time at which the cut attack would have been announced, so a cue left
        // pending would be caught.
        Run(1.0f);
        EXPECT_EQ(tells.size(), cutAt < 0.4f ? 0u : 1u) << "the cut attack is not announced later";
    }
}

}  // namespace
