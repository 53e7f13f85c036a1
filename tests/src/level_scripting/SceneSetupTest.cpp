/*
 * Tests small components that get a level ready or react to its state, then the settings records
 * that play tweens on a transform. The component tests build objects in code, set their fields,
 * run a frame and then fire an event or push a game state; the state machine exists before any of
 * them, made in the fixture's setup. The record tests share a second fixture that builds a parent
 * and child, plays a record to its half-way point and then to its end. Expected values depend on
 * the frame steps used, so a changed step or duration means working them out again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "engine/vcam/VirtualCamera.h"
#include "src/ai/Unit.h"
#include "src/animation/AnimationTriggers.h"
#include "src/control/BulletFiringSystem.h"
#include "src/core/CommonGameplayFacade.h"
#include "src/core/GameStateMachine.h"
#include "src/effects/CameraShaker.h"
#include "src/effects/FXCamera.h"
#include "src/level_scripting/CameraPriorities.h"
#include "src/level_scripting/SceneSetup.h"
#include "tests/src/core/CoreTestSupport.h"

namespace Zub::Testing {
namespace {

// The machine is made before anything that listens to it.
class SceneSetupTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        Machine();
    }
};

TEST_F(SceneSetupTest, TheCountdownTextStartsHiddenAndShowsOneDecimal) {
    Engine::SceneObject* label = Make("Countdown");
    auto* text = label->AddComponent<Engine::Text>();
    auto* ui = Make("UI")->AddComponent<UiManageMain>();
    ui->countdownText = text;
    // One frame has to run first: by its end the component has published itself as the instance
    // and hidden the label.
    Frame();
    EXPECT_EQ(UiManageMain::instance.Get(), ui);
    EXPECT_FALSE(label->ActiveSelf());
    ui->EnableCountdownText();
    EXPECT_TRUE(label->ActiveSelf());
    // Halves round away from zero: 12.25 gives 12.3 and -1.25 gives -1.3. Both are exact in
    // binary, so plain printf formatting, which normally rounds such ties to even, would show 12.2
    // and -1.2. Only the first entry spells out its pair type; the others take it from there.
    for (auto [value, shown] :
         {std::pair{2.5f, "2.5"}, {3.0f, "3.0"}, {0.04f, "0.0"}, {12.25f, "12.3"}, {-1.25f, "-1.3"}}) {
        ui->SetCoundownTextTo(value);
        EXPECT_EQ(text->text, shown);
    }
}

TEST_F(SceneSetupTest, EveryJoystickReleaseFiresACopy) {
    Engine::SceneObject* templ = Make("Shot");
    templ->SetActive(false);
    auto* stick = Make("Stick")->AddComponent<JoystickOnUiTolvar>();
    Engine::SceneObject* gun = Make("Gun");
    gun->GetTransform().SetPosition({1, 2, 3});
    auto* firing = gun->AddComponent<BulletFiringSystem>();
    firing->bulletObj = templ;
    firing->joystickOnUiTolvar = stick;
    Frame();
    // Counts inactive objects too, so the template is in both totals and a copy is counted whether
    // or not it is active.
    const size_t before = scene().FindAll<Engine::Transform>(true).size();
    stick->actionOnJoystickDisable.Invoke();
    stick->actionOnJoystickDisable.Invoke();
    // No frame runs between the releases or before this count, so the copies must exist as soon as
    // the event returns.
    EXPECT_EQ(scene().FindAll<Engine::Transform>(true).size(), before + 2);
}

TEST_F(SceneSetupTest, AWinClipPlaysAfterTheDelayWithTheCrossFade) {
    // The asset store takes ownership of the clip and hands back a pointer of a more general type,
    // hence the cast.
    auto* idle = static_cast<Engine::AnimationClip*>(
        app->Assets().Add("clips/idle", std::make_unique<Engine::AnimationClip>()));
    // A looping idle cannot run out during the wait, so there is still a clip to fade from when
    // the win clip starts.
    idle->loop = true;
    auto* win = static_cast<Engine::AnimationClip*>(
        app->Assets().Add("clips/win", std::make_unique<Engine::AnimationClip>()));
    Engine::SceneObject* o = Make("Hero");
    // The object stays inactive until the clip, delay, blend and win list are set, so that its
    // components do not begin with half-filled fields.
    o->SetActive(false);
    auto* player = o->AddComponent<Engine::ClipPlayer>();
    player->clip = idle;
    auto* trigger = o->AddComponent<PlayAnimationClipOnGameState>();
    trigger->_delay = 0.5f;
    trigger->_blend = 0.3f;
    trigger->_onWin = {win};
    o->SetActive(true);
    Frame();
    ASSERT_EQ(player->CurrentClip(), idle);
    Push<Core::RunningState>();
    Push<Core::WinState>();
    // 20 frames of 0.02 s make 0.4 s, short of the 0.5 s delay. Six more make 0.52 s, just past it
    // and early in the 0.3 s fade; the last 16 add 0.32 s, enough to end the fade.
    Frames(20, 0.02f);
    EXPECT_NE(player->CurrentClip(), win) << "still waiting";
    Frames(6, 0.02f);
    EXPECT_EQ(player->CurrentClip(), win);
    EXPECT_TRUE(player->IsFading()) << "fades in from the idle clip";
    Frames(16, 0.02f);
    EXPECT_FALSE(player->IsFading()) << "over the blend time";
    EXPECT_EQ(player->CurrentClip(), win);
}

TEST_F(SceneSetupTest, CameraSideHelpersHookUpBeforeTheFirstFrame) {
    Engine::SceneObject* camObj = Make("Main Camera");
    auto* cam = camObj->AddComponent<Engine::Camera>();
    camObj->GetTransform().SetPosition({0, 5, 0});
    camObj->AddComponent<MainCameraMark>();
    camObj->AddComponent<DepthTexture>();
    Engine::SceneObject* badge = Make("Badge");
    badge->GetTransform().SetPosition({9, 9, 9});
    auto* attach = badge->AddComponent<Cameras::AttachSelfToCameraOnStart>();
    // With this off and an offset of (0, 0, 2), the badge should leave (9, 9, 9) and end up at the
    // camera's (0, 5, 0) plus the offset. The camera is not turned, so the offset is the same in
    // its space and in the world.
    attach->_isZeroLocalPosition = false;
    attach->swift = {0, 0, 2};
    Engine::SceneObject* hero = Make("Hero");
    hero->AddComponent<Player>();
    Engine::SceneObject* vcamObj = Make("Vcam");
    auto* vcam = vcamObj->AddComponent<Engine::VirtualCamera>();
    auto* follow = vcamObj->AddComponent<Cameras::CameraPlayerAutoFollow>();
    follow->_follow = true;
    Engine::SceneObject* parent = Make("Holder");
    Engine::SceneObject* child = Make("Loose", parent);
    child->AddComponent<SetNullParentOnStart>();
    Engine::SceneObject* winFx = Make("Win FX");
    winFx->SetActive(false);
    Make("Effects")->AddComponent<LevelEffects>()->_winEffect = winFx;
    Frame();

    EXPECT_EQ(Core::CommonGameplayFacade::_mainCamera(), cam);
    EXPECT_TRUE(cam->depthTexture);
    EXPECT_EQ(badge->GetTransform().Parent(), &camObj->GetTransform());
    EXPECT_EQ(badge->GetTransform().Position(), (Engine::Vector3{0, 5, 2}));
    EXPECT_EQ(vcam->follow.Get(), &hero->GetTransform());
    // Only _follow was switched on, so the look-at target has to stay unset.
    EXPECT_EQ(vcam->lookAt.Get(), nullptr);
    EXPECT_EQ(child->GetTransform().Parent(), nullptr);
    Push<Core::RunningState>();
    Push<Core::LoseState>();
    // Only the win effect was assigned, so this also runs the losing path with an empty reference.
    EXPECT_FALSE(winFx->ActiveSelf()) << "a loss shows no win effect; an unset lose effect is fine";
}

TEST_F(SceneSetupTest, ABulletAtSpeedOneFliesFortyUnitsInItsLifeAtAnySteadyFrameRate) {
    struct Case {
        float fps;
        float yaw;
    };
    const std::vector<Case> cases = {{60, 0}, {30, 90}, {60, 90}, {120, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fps << " fps, turned " << c.yaw);
        Engine::SceneObject* o = Make("Bullet");
        o->GetTransform().SetRotation(Engine::Quaternion::Euler(0, c.yaw, 0));
        const Engine::Vector3 along = o->GetTransform().Forward();
        // The reference tests false once the bullet is destroyed, which the loop relies on; a raw
        // pointer could not tell.
        Engine::Ref<BulletMover> bullet = o->AddComponent<BulletMover>();
        Engine::Vector3 last;
        int frames = 0;
        // Capped at ten seconds' worth of frames, so a bullet that never goes away fails the check
        // below instead of hanging the test.
        while (bullet && frames < 10 * static_cast<int>(c.fps)) {
            // Saved before the frame, because after the one that destroys the bullet there is no
            // position left to read.
            last = bullet->GetTransform().Position();
            Frame(1 / c.fps);
            ++frames;
            if (frames == static_cast<int>(c.fps)) {
                ASSERT_TRUE(bullet) << "still flying at one second";
                EXPECT_NEAR(Engine::Vector3::Dot(bullet->GetTransform().Position(), along), 20, 0.5f)
                    << "half way at one second";
            }
        }
        ASSERT_FALSE(bullet) << "gone within its life";
        // Along its own forward axis, to within the one step of the frame it went in.
        const float travelled = Engine::Vector3::Dot(last, along);
        // The last saved position can lag the end by one step. At 20 units a second that is 20 /
        // 60, about 0.33, at 60 fps and 0.67 at 30 fps.
        EXPECT_NEAR(travelled, 40, 20 / c.fps + 1e-3f);
        // What remains after taking away the forward part is sideways drift, which must be nearly
        // nothing.
        EXPECT_LT((last - along * travelled).Magnitude(), 1e-3f);
        EXPECT_NEAR(frames / c.fps, 2, 1.5f / c.fps);
    }
}

// The tween settings records, played on a child of a moved, turned and scaled parent so that
// world and local values differ.
class SettingsRecordsTest : public SceneSetupTest {
protected:
    // Builds a new pair on each call, so no case inherits the pose left by the one before. The
    // child ends up at world (10, 1, 0) with local scale 2 under a parent of scale 2.
    Engine::Transform& Target() {
        Engine::SceneObject* parent = Make("Parent");
        parent->GetTransform().SetPosition({10, 0, 0});
        parent->GetTransform().SetRotation(Engine::Quaternion::Euler(0, 90, 0));
        parent->GetTransform().SetLocalScale({2, 2, 2});
        Engine::SceneObject* child = Make("Target", parent);
        child->GetTransform().SetPosition({10, 1, 0});
        child->GetTransform().SetLocalScale({2, 2, 2});
        return child->GetTransform();
    }
    static void ExpectNear(Engine::Vector3 actual, Engine::Vector3 expected) {
        EXPECT_NEAR(actual.x, expected.x, 1e-3f);
        EXPECT_NEAR(actual.y, expected.y, 1e-3f);
        EXPECT_NEAR(actual.z, expected.z, 1e-3f);
    }
    static void ExpectSameRotation(Engine::Quaternion actual, Engine::Vector3 euler) {
        // Compares the angle between the rotations, since one rotation can be written as several
        // sets of Euler angles.
        EXPECT_LT(Engine::Quaternion::Angle(actual, Engine::Quaternion::Euler(euler)), 0.1f)
            << "is " << actual.EulerAngles().x << ", " << actual.EulerAngles().y << ", "
            << actual.EulerAngles().z;
    }
    // Plays the record on `target`; linear by default, so half the duration is half the way.
    void Half(const ::Utilities::AnimationSettingsBase& record, float duration = 1) {
        // The target must be set beforehand, and the duration passed in must match the record's
        // own, because it only decides how many frames run.
        handle = record.Play(*target);
        // At 50 frames a second, duration 1 gives 25 frames, exactly half. Duration 0.5 gives
        // 12.5, rounded up to 13, so that stop lies slightly past half way.
        Frames(static_cast<int>(duration * 50 / 2 + 0.5f), 0.02f);
    }
    // Runs the second half plus one spare frame, so that rounding in the summed time cannot leave
    // the tween just short of its end.
    void Rest(float duration = 1) { Frames(static_cast<int>(duration * 50 / 2 + 0.5f) + 1, 0.02f); }

    Engine::Transform* target = nullptr;
    Engine::TweenHandle handle;
};

TEST_F(SettingsRecordsTest, AMoveGoesByAnOffsetByDefaultOrToAWorldPosition) {
    struct Case {
        const char* name;
        bool relative;
        Engine::Vector3 half, end;
    };
    // Both start from world (10, 1, 0). The offset (2, 0, 2) leads to (12, 1, 2), with (11, 1, 1)
    // half way; applied in the turned and scaled parent's space it would land elsewhere.
    const std::vector<Case> cases = {
        {"offset", true, {11, 1, 1}, {12, 1, 2}},
        {"world position", false, {7, 1, 1}, {4, 1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::Utilities::Move move;  // relative unless told otherwise
        if (c.relative) {
            move.to = {2, 0, 2};
        } else {
            move.to = {4, 1, 2};
            move.isRelative = false;
        }
        target = &Target();
        Half(move);
        ExpectNear(target->Position(), c.half);
        Rest();
        ExpectNear(target->Position(), c.end);
        EXPECT_FALSE(handle.IsActive()) << "the tween it returned is done";
    }
}

TEST_F(SettingsRecordsTest, AScaleSetsTheLocalScaleUniformlyOrAddsToIt) {
    for (bool relative : {false, true}) {
        SCOPED_TRACE(relative ? "relative" : "absolute");
        ::Utilities::Scale scale;
        scale.to = 1;
        scale.isRelative = relative;
        scale.duration = 0.5f;
        target = &Target();
        // Three different values show that the absolute form makes all axes 1, while the relative
        // form adds 1 to each and gives (3, 4, 5).
        target->SetLocalScale({2, 3, 4});
        Half(scale, 0.5f);
        Rest(0.5f);
        ExpectNear(target->LocalScale(), relative ? Engine::Vector3{3, 4, 5} : Engine::Vector3{1, 1, 1});
    }
}

TEST_F(SettingsRecordsTest, ARotationTurnsTheWorldOrTheLocalRotationTheShortestWay) {
    struct Case {
        const char* name;
        bool local;
        Engine::Vector3 start, to, half;
    };
    // The parent is turned 90 degrees about y.
    const std::vector<Case> cases = {
        {"world", false, {0, 90, 0}, {0, 0, 0}, {0, 45, 0}},
        {"local", true, {0, 0, 0}, {0, 60, 0}, {0, 30, 0}},
        // From 170 to -170 is 20 degrees through 180, not 340 through 0.
        {"world, across 180", false, {0, 170, 0}, {0, -170, 0}, {0, 180, 0}},
        {"local, across 180", true, {0, 170, 0}, {0, -170, 0}, {0, 180, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::Utilities::Rotation rotation;
        rotation.to = c.to;
        rotation.isLocal = c.local;
        target = &Target();
        // The start has to be set in the same space the record works in. With the parent at 90
        // degrees, a local 30 is a world 120, so mixing the two would show.
        if (c.local)
            target->SetLocalRotation(Engine::Quaternion::Euler(c.start));
        else
            target->SetRotation(Engine::Quaternion::Euler(c.start));
        Half(rotation);
        ExpectSameRotation(c.local ? target->LocalRotation() : target->Rotation(), c.half);
        Rest();
        ExpectSameRotation(c.local ? target->LocalRotation() : target->Rotation(), c.to);
    }
}

TEST_F(SettingsRecordsTest, ARelativeRotationTurnsOnFromWhereTheTargetIs) {
    ::Utilities::Rotation rotation;
    rotation.to = {0, 30, 0};
    rotation.isRelative = true;
    rotation.isLocal = true;
    target = &Target();
    target->SetLocalRotation(Engine::Quaternion::Euler(0, 20, 0));
    Half(rotation);
    Rest();
    // 20 + 30 = 50; an absolute turn would have stopped at 30.
    ExpectSameRotation(target->LocalRotation(), {0, 50, 0});
}

TEST_F(SettingsRecordsTest, AMoveFollowsItsEase) {
    ::Utilities::Move move;
    move.to = {0, 2, 0};
    move.ease = Engine::Ease::OutQuad;
    target = &Target();
    Half(move);
    // Out-quad at half time is 1 - 0.5 * 0.5 = 0.75, so y goes from 1 to 2.5, where a linear move
    // would be at 2.
    EXPECT_NEAR(target->Position().y, 1 + 2 * 0.75f, 1e-3f)
        << "an out-quad is three quarters there at half time";
    Rest();
    EXPECT_NEAR(target->Position().y, 3, 1e-3f);
}

}  // namespace
}  // namespace Zub::Testing
