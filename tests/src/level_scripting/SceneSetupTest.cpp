#include <gtest/gtest.h>

#include <memory>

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
#include "tests/support/EngineTest.h"

namespace Zub::Testing {
namespace {

class SceneSetupTest : public Engine::Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        NewScene("Setup");
        machine = Make("Game")->AddComponent<Core::GameStateMachine>();
    }
    Core::GameStateMachine* machine = nullptr;
};

TEST_F(SceneSetupTest, TheCountdownTextStartsHiddenAndShowsOneDecimal) {
    Engine::SceneObject* label = Make("Countdown");
    auto* text = label->AddComponent<Engine::Text>();
    auto* ui = Make("UI")->AddComponent<UiManageMain>();
    ui->countdownText = text;
    Frame();
    EXPECT_EQ(UiManageMain::instance.Get(), ui);
    EXPECT_FALSE(label->ActiveSelf());
    ui->EnableCountdownText();
    EXPECT_TRUE(label->ActiveSelf());
    for (auto [value, shown] :
         {std::pair{2.5f, "2.5"}, {3.0f, "3.0"}, {0.04f, "0.0"}, {12.25f, "12.3"}, {-1.25f, "-1.3"}}) {
        ui->SetCoundownTextTo(value);
        EXPECT_EQ(text->text, shown);
    }
}

TEST_F(SceneSetupTest, ABulletFliesFortyUnitsInItsTwoSecondsAtSpeedOne) {
    auto* bullet = Make("Bullet")->AddComponent<BulletMover>();
    Engine::Ref<BulletMover> ref = bullet;
    Frames(60, 1.0f / 60);
    EXPECT_NEAR(bullet->GetTransform().Position().z, 20, 0.5f);
    Frames(61, 1.0f / 60);
    EXPECT_FALSE(ref) << "gone after two seconds";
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
    const size_t before = scene().FindAll<Engine::Transform>(true).size();
    stick->actionOnJoystickDisable.Invoke();
    stick->actionOnJoystickDisable.Invoke();
    EXPECT_EQ(scene().FindAll<Engine::Transform>(true).size(), before + 2);
}

TEST_F(SceneSetupTest, AWinClipPlaysAfterTheDelayWithTheCrossFade) {
    auto clip = std::make_unique<Engine::AnimationClip>();
    auto* win = static_cast<Engine::AnimationClip*>(app->Assets().Add("clips/win", std::move(clip)));
    Engine::SceneObject* o = Make("Hero");
    o->SetActive(false);
    auto* player = o->AddComponent<Engine::ClipPlayer>();
    auto* trigger = o->AddComponent<PlayAnimationClipOnGameState>();
    trigger->_delay = 0.5f;
    trigger->_onWin = {win};
    o->SetActive(true);
    Frame();
    machine->Push(std::make_shared<Core::RunningState>());
    machine->Push(std::make_shared<Core::WinState>());
    Frames(20, 0.02f);
    EXPECT_NE(player->CurrentClip(), win) << "still waiting";
    Frames(6, 0.02f);
    EXPECT_EQ(player->CurrentClip(), win);
}

}  // namespace
}  // namespace Zub::Testing

namespace Zub::Testing {
namespace {

TEST_F(SceneSetupTest, CameraSideHelpersHookUpBeforeTheFirstFrame) {
    Engine::SceneObject* camObj = Make("Main Camera");
    auto* cam = camObj->AddComponent<Engine::Camera>();
    camObj->GetTransform().SetPosition({0, 5, 0});
    camObj->AddComponent<MainCameraMark>();
    camObj->AddComponent<DepthTexture>();
    Engine::SceneObject* badge = Make("Badge");
    badge->GetTransform().SetPosition({9, 9, 9});
    auto* attach = badge->AddComponent<Cameras::AttachSelfToCameraOnStart>();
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
    EXPECT_EQ(vcam->lookAt.Get(), nullptr);
    EXPECT_EQ(child->GetTransform().Parent(), nullptr);
    machine->Push(std::make_shared<Core::RunningState>());
    machine->Push(std::make_shared<Core::LoseState>());
    EXPECT_FALSE(winFx->ActiveSelf()) << "a loss shows no win effect; an unset lose effect is fine";
}

}  // namespace
}  // namespace Zub::Testing
