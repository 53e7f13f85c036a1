/*
 * Checks each kind of animation component in a scene whose frames are stepped by hand. Most tests
 * build an inactive object through Add, set the component's fields, enable the object to start the
 * play, then step frames and compare the transform or the alpha. Add gives a linear ease and a
 * duration of one second, so elapsed time reads directly as progress, and a total wait of 1.1 s
 * lies past the end. Later tests cover the helper functions that punch, shake or restart tweens on
 * an existing object, and a follower that walks between points.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/render/SpriteRenderer.h"
#include "engine/routine/Routine.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/animation/AvoidChildrenFade.h"
#include "src/animation/FadeAnimation.h"
#include "src/animation/JumpAnimation.h"
#include "src/animation/MovementAnimation.h"
#include "src/animation/PointAnimation.h"
#include "src/animation/PunchAnimation.h"
#include "src/animation/RotateAnimation.h"
#include "src/animation/ScaleAnimation.h"
#include "src/animation/TweenSettings.h"
#include "src/animation/TweenSugar.h"
#include "tests/src/animation/AnimationTestSupport.h"

namespace Zub::Testing {
namespace {

using namespace Zub::Animations;
using Common::Axis;
using Utilities::TweenSugar;

class AnimationKindsTest : public AnimationTest {
protected:
    // The reason a play routine ended with an error, if one did.
    std::string CatchRoutineErrors() {
        // The error is raised inside a play routine, where the test body cannot catch it, so the
        // handler copies its text into the fixture. Install it before the object is enabled.
        Engine::SetUnobservedErrorHandler([this](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& x) {
                error = x.what();
            }
        });
        // This is a copy of the text as it stands at the call. What a later play reports is found
        // in the member.
        return error;
    }
    std::string error;
};

TEST_F(AnimationKindsTest, AFadeControlsTheFirstGraphicAndFadesTheSpriteOnceAlongside) {
    Engine::SceneObject* o;
    auto* fade = Add<FadeAnimation>(o);
    fade->to = 0;
    auto* sprite = o->AddComponent<Engine::SpriteRenderer>();
    Engine::SceneObject* label = Make("Label", o);
    auto* text = label->AddComponent<Engine::Text>();
    o->SetActive(true);
    Wait(0.5f);
    EXPECT_NEAR(text->Alpha(), 0.5f, 1e-3f);
    // The sprite's fade is not the component's: it keeps the library's own ease.
    EXPECT_LT(sprite->color.a, 0.4f);
    Wait(0.6f);
    EXPECT_NEAR(text->Alpha(), 0, 1e-5f);
    EXPECT_NEAR(sprite->color.a, 0, 1e-5f);
    // Played backwards, only the controlled graphic comes back.
    fade->CurrentTween().PlayBackwards();
    Wait(1.1f);
    EXPECT_NEAR(text->Alpha(), 1, 1e-5f);
    EXPECT_NEAR(sprite->color.a, 0, 1e-5f);
}

TEST_F(AnimationKindsTest, AFromFadeStartsAtTheEndValueAndReturnsToThePresentAlpha) {
    Engine::SceneObject* o;
    auto* fade = Add<FadeAnimation>(o);
    fade->to = 0;
    fade->_isFrom = true;
    auto* image = o->AddComponent<Engine::Image>();
    // The present alpha becomes the end of a from-fade, so it has to be set before the object is
    // enabled.
    image->SetAlpha(0.8f);
    o->SetActive(true);
    // No frame has been stepped yet: enabling alone already puts the image at the start value.
    EXPECT_NEAR(image->Alpha(), 0, 1e-5f);
    Wait(1.1f);
    EXPECT_NEAR(image->Alpha(), 0.8f, 1e-5f);
}

TEST_F(AnimationKindsTest, TheAvoidMarkerKeepsOnlyItsOwnObjectOutOfAFade) {
    Engine::SceneObject* o;
    auto* fade = Add<FadeAnimation>(o);
    fade->to = 0;
    // The marked child is skipped, its own child is not.
    Engine::SceneObject* marked = Make("Marked", o);
    marked->AddComponent<_3rd::Zub_Scripts::Animations::AvoidChildrenFade>();
    auto* kept = marked->AddComponent<Engine::Image>();
    auto* grandchild = Make("Inner", marked)->AddComponent<Engine::Image>();
    // The component's own object is faded even when marked.
    o->AddComponent<_3rd::Zub_Scripts::Animations::AvoidChildrenFade>();
    auto* own = o->AddComponent<Engine::Image>();
    o->SetActive(true);
    Wait(1.1f);
    EXPECT_NEAR(own->Alpha(), 0, 1e-5f);
    EXPECT_NEAR(kept->Alpha(), 1, 1e-5f);
    EXPECT_NEAR(grandchild->Alpha(), 0, 1e-5f);
}

TEST_F(AnimationKindsTest, AFadeWithNothingToFadeFailsAndStoresNoTween) {
    CatchRoutineErrors();
    Engine::SceneObject* o;
    auto* fade = Add<FadeAnimation>(o);
    Engine::SceneObject* marked = Make("Marked", o);
    marked->AddComponent<_3rd::Zub_Scripts::Animations::AvoidChildrenFade>();
    // The only graphic in the hierarchy sits on the marked child, so skipping it leaves the fade
    // without a target.
    marked->AddComponent<Engine::Image>();
    o->SetActive(true);
    // The play starts during enabling, so the error has arrived without any frame being stepped.
    EXPECT_NE(error.find("neither a maskable graphic nor a sprite renderer"), std::string::npos) << error;
    EXPECT_FALSE(fade->CurrentTween());
}

TEST_F(AnimationKindsTest, ARotationOf360AboutZMakesOneFullTurn) {
    Engine::SceneObject* o;
    auto* r = Add<RotateAnimation>(o);
    r->isEndPointMode = false;
    r->to = 360;
    o->SetActive(true);
    Wait(0.2f);
    // A fifth of the turn: 0.2 * 360 = 72 degrees. After 0.8 s it is 288, which shows that the
    // turn neither takes a shorter way nor collapses to nothing because 360 equals 0.
    EXPECT_NEAR(o->GetTransform().EulerAngles().z, 72, 0.01f);
    Wait(0.6f);
    EXPECT_NEAR(o->GetTransform().EulerAngles().z, 288, 0.01f);
    Wait(0.3f);
    // Compared as an angle between rotations, because a finished turn may read as 0 or as nearly
    // 360 in Euler angles.
    EXPECT_LT(Engine::Quaternion::Angle(o->GetTransform().Rotation(), Engine::Quaternion::Identity()), 0.1f);
}

TEST_F(AnimationKindsTest, ALocalMoveToAnEndPointWorksInTheParentsSpace) {
    Engine::SceneObject* parent = Make("Parent");
    parent->GetTransform().SetPosition({10, 0, 0});
    Engine::SceneObject* o;
    auto* m = Add<MovementAnimation>(o);
    // Passing false keeps the local position, so the object lands on the parent at world x = 10
    // with a local position of zero.
    o->GetTransform().SetParent(&parent->GetTransform(), false);
    m->_isLocal = true;
    m->_endPoint = {0, 0, 4};
    o->SetActive(true);
    Wait(0.5f);
    EXPECT_NEAR(Pos(o).z, 2, 1e-3f);
    Wait(0.6f);
    EXPECT_EQ(o->GetTransform().LocalPosition(), Engine::Vector3(0, 0, 4));
    // The end point's x of 0 is local. Read as a world position it would have pulled the object
    // away from x = 10.
    EXPECT_NEAR(Pos(o).x, 10, 1e-5f);
}

TEST_F(AnimationKindsTest, AScaleGoesToTheEndValueOrFromItBackToAUniformSize) {
    Engine::SceneObject* o;
    auto* s = Add<ScaleAnimation>(o);
    s->to = 3;
    o->SetActive(true);
    Wait(0.5f);
    // Halfway from 1 to 3.
    EXPECT_NEAR(o->GetTransform().LocalScale().y, 2, 1e-3f);
    Wait(0.6f);
    EXPECT_EQ(o->GetTransform().LocalScale(), Engine::Vector3(3, 3, 3));

    Engine::SceneObject* p;
    auto* from = Add<ScaleAnimation>(p, "From");
    from->to = 0;
    from->_isFrom = true;
    // Three different components show which one the from-scale returns to: the end is x, 2, on all
    // axes.
    p->GetTransform().SetLocalScale({2, 1, 5});
    p->SetActive(true);
    EXPECT_EQ(p->GetTransform().LocalScale(), Engine::Vector3(0, 0, 0));
    Wait(1.1f);
    EXPECT_EQ(p->GetTransform().LocalScale(), Engine::Vector3(2, 2, 2));
}

TEST_F(AnimationKindsTest, AJumpHopsItsArcsAndLandsOnTheEndPoint) {
    Engine::SceneObject* o;
    auto* j = Add<JumpAnimation>(o);
    j->_endPoint = {4, 0, 0};
    j->power = 2;
    j->steps = 2;
    o->SetActive(true);
    // Two arcs share the one second, so each lasts 0.5 s and peaks at 0.25 s. Thirteen frames of
    // 0.02 s come closest after it, hence the wider tolerance on the height.
    Wait(0.26f);  // the top of the first arc
    EXPECT_NEAR(Pos(o).y, 2, 0.05f);
    // Twelve more frames make exactly 0.5 s: back on the ground, with half of the 4 units covered.
    Wait(0.24f);  // between the arcs
    EXPECT_NEAR(Pos(o).y, 0, 1e-3f);
    EXPECT_NEAR(Pos(o).x, 2, 1e-3f);
    Wait(0.6f);
    EXPECT_EQ(Pos(o), Engine::Vector3(4, 0, 0));
    // A given end point rebuilds the jump towards it.
    j->_playMode = AnimationPlayMode::PlayByScript;
    j->Play({4, 0, 4});
    Wait(1.1f);
    EXPECT_NEAR(Pos(o).z, 4, 1e-4f);
}

TEST_F(AnimationKindsTest, APunchThatIsRebuiltStartsFromTheCapturedScale) {
    Engine::SceneObject* o;
    auto* p = Add<PunchAnimation>(o);
    p->to = 1;
    p->_vibratio = 4;
    p->_elasity = 1;
    o->SetActive(true);
    Wait(0.1f);
    EXPECT_GT(o->GetTransform().LocalScale().x, 1.1f);  // swollen mid-punch
    // Disabled in mid-punch, while the scale is still swollen.
    o->SetActive(false);
    o->SetActive(true);
    // Enabling again must restore the captured scale before the new punch is built. A punch built
    // on the swollen scale would settle there, and the object would grow with every interruption.
    EXPECT_EQ(o->GetTransform().LocalScale(), Engine::Vector3(1, 1, 1));
    Wait(1.1f);
    EXPECT_EQ(o->GetTransform().LocalScale(), Engine::Vector3(1, 1, 1));
}

TEST_F(AnimationKindsTest, TheStockPunchesReadTheSettingsAndScaleWithTheTarget) {
    EXPECT_EQ(TweenSettings::Current().UIPunch.vibrato, 8);
    EXPECT_EQ(TweenSettings::Current().GameplayPunch.ease, Engine::Ease::OutQuad);
    Engine::SceneObject* o = Make("Icon");
    o->GetTransform().SetLocalScale({2, 2, 2});
    // PunchHalf of a scale 2 punches by 1: a linear ease at the first peak shows it.
    Engine::TweenHandle t = TweenSugar::PunchHalf(&o->GetTransform());
    ASSERT_TRUE(t);
    EXPECT_NEAR(t.Duration(), TweenSettings::Current().GameplayPunch.duration, 1e-6f);
    t.SetEase(Engine::Ease::Linear);
    float highest = 0;
    for (int i = 0; i < 20; ++i) {
        // Steps of 2 ms, ten times finer than the usual frame, so that the sampling does not jump
        // over the short first peak.
        Frame(0.002f);
        highest = std::max(highest, o->GetTransform().LocalScale().x);
    }
    EXPECT_GT(highest, 2.5f);
    // The bound is the scale of 2 plus half of it, 3. A punch by the full scale could go beyond
    // that.
    EXPECT_LT(highest, 3.0f);
    Wait(0.5f);
    EXPECT_EQ(o->GetTransform().LocalScale(), Engine::Vector3(2, 2, 2));
    // A null target gives an empty handle instead of an error.
    EXPECT_FALSE(TweenSugar::PunchUI(nullptr));
    Engine::TweenHandle shake = TweenSugar::ShakeUI(&o->GetTransform());
    EXPECT_TRUE(shake);
    Wait(1);
    // A shake is an excursion only: the object ends where it began, at the local origin.
    EXPECT_EQ(o->GetTransform().LocalPosition(), Engine::Vector3());
}

// Only the target's animations with the id start again, from their start values.
TEST_F(AnimationKindsTest, RestartTweenRestartsTheTargetsAnimationsWithThatId) {
    Engine::SceneObject* o = Make("Lamp");
    auto* animation = o->AddComponent<Engine::TweenAnimation>();
    Engine::TweenClip rise;
    rise.id = "rise";
    rise.to = {0, 1, 0};
    rise.ease = Engine::Ease::Linear;
    // The copy keeps the linear ease, so the two clips differ only in id, kind and end value.
    Engine::TweenClip grow = rise;
    grow.id = "grow";
    grow.kind = Engine::TweenClipKind::Scale;
    grow.to = {3, 3, 3};
    animation->animations = {rise, grow};
    Wait(1.5f);
    EXPECT_NEAR(Pos(o).y, 1, 1e-4f);
    TweenSugar::RestartTween(o, "rise");
    Wait(0.5f);
    // Halfway up again after 0.5 s, so the restart went back to the start value and did not
    // continue from 1.
    EXPECT_NEAR(Pos(o).y, 0.5f, 0.02f);
    EXPECT_NEAR(o->GetTransform().LocalScale().x, 3, 1e-4f) << "the other animation stays where it ended";
    // These two calls have no expectation: the test passes if neither a null target nor an object
    // without animations raises an error.
    TweenSugar::RestartTween(nullptr, "rise");
    TweenSugar::RestartTween(Make("Bare"), "rise");
}

TEST_F(AnimationKindsTest, AWaypointFollowerCyclesThroughTheFolderChildren) {
    Engine::SceneObject* follower = Make("Follower");
    // Kept inactive until the points exist, since the follower collects its children as points
    // once it runs.
    follower->SetActive(false);
    auto* walk = follower->AddComponent<PointAnimation>();
    walk->_speed = 10;
    walk->_rotationSpeed = 3600;
    for (Engine::Vector3 p : {Engine::Vector3{1, 0, 0}, Engine::Vector3{1, 0, 1}})
        Make("Point", follower)->GetTransform().SetPosition(p);
    follower->SetActive(true);
    Frame(0.02f);
    EXPECT_EQ(follower->GetTransform().ChildCount(), 0);  // the points stay where they are
    ASSERT_EQ(walk->_points.size(), 2u);
    Wait(0.08f);  // 0.2 units a frame: on the first point after five frames
    // Speed 10 over 0.02 s gives 0.2 units a frame, so the first frame and these four cover the
    // distance of 1. On arrival the index already names the next point.
    EXPECT_EQ(walk->_index, 1);
    EXPECT_NEAR(Pos(follower).x, 1, 1e-4f);
    Wait(0.1f);
    // Five more frames cover the 1 unit along z to the last point, and the index wraps from 1 to
    // 0.
    EXPECT_EQ(walk->_index, 0);
    EXPECT_NEAR(Pos(follower).z, 1, 1e-4f);
}

}  // namespace
}  // namespace Zub::Testing
