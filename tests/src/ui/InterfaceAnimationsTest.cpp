/*
 * Plays the interface animations, the tutorial screen, the safe zone offset and the canvas child
 * against simulated input, and reads the result from the scene objects. An animation test puts
 * DButton and then the animation on a button from the base fixture, presses or moves the pointer,
 * lets simulated time run past the end of the animation and compares scale, colour or corner
 * radii, then does the same for the way back. Where a component picks up fields or starting values
 * as it wakes, the button is made inactive and switched on after they are set. The remaining tests
 * need just a frame or a few between cause and check.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/ui/RoundedImage.h"
#include "src/core/CommonGameplayFacade.h"
#include "src/ui/CanvasChild.h"
#include "src/ui/ColorUIAnim.h"
#include "src/ui/RoundnessUIAnim.h"
#include "src/ui/SafeZoneOffsetY.h"
#include "src/ui/SizeUIAnim.h"
#include "src/ui/Tutorial.h"
#include "tests/src/ui/InterfaceTest.h"

namespace Zub::Testing {
namespace {

using namespace Zub::UI;

class InterfaceAnimationsTest : public InterfaceTest {
protected:
    float Scale(Engine::SceneObject* o) { return o->GetTransform().LocalScale().x; }
    // Runs simulated time in frames of 0.02 s, so 0.25 s is enough for the animations here to
    // finish and no real time is spent waiting.
    void Wait(float seconds) { app->RunFor(seconds, 0.02f); }
};

TEST_F(InterfaceAnimationsTest, ASizeAnimationShrinksTheButtonWhilePressed) {
    Engine::SceneObject* o = MakeButtonObject();
    o->AddComponent<DButton>();
    o->AddComponent<SizeUIAnim>();
    Press();
    Wait(0.25f);
    EXPECT_NEAR(Scale(o), 0.9f, 1e-4f);
    Release();
    Wait(0.25f);
    EXPECT_NEAR(Scale(o), 1, 1e-4f);
}

TEST_F(InterfaceAnimationsTest, ARelativeSizeAnimationAddsToTheScaleItStartsFrom) {
    Engine::SceneObject* o = MakeButtonObject();
    o->GetTransform().SetLocalScale({2, 2, 2});
    o->AddComponent<DButton>();
    auto* anim = o->AddComponent<SizeUIAnim>();
    // Each relative value is added to the scale at the moment its own animation starts. The press
    // goes from 2 to 2 - 0.5 = 1.5, and the release adds 0.25 to that 1.5 and ends at 1.75, not at
    // 2 or 2.25.
    anim->_isRelative = true;
    anim->to = -0.5f;
    anim->from = 0.25f;
    Press();
    Wait(0.25f);
    EXPECT_NEAR(Scale(o), 1.5f, 1e-4f);
    Release();
    Wait(0.25f);
    EXPECT_NEAR(Scale(o), 1.75f, 1e-4f);
}

TEST_F(InterfaceAnimationsTest, AHoverAnimationFollowsThePointerOverTheButton) {
    Engine::SceneObject* o = MakeButtonObject("Button", false);
    o->AddComponent<DButton>();
    o->AddComponent<SizeUIAnim>()->eventType = UIEvent::Hover;
    o->SetActive(true);
    // The pointer goes down beside the button, so the later move alone brings it over the button
    // and no press of the button can cause the shrinking.
    app->GetInput().PointerDown(kOffButton);
    Frame();
    app->GetInput().PointerMove(kOnButton);
    Wait(0.25f);
    EXPECT_NEAR(Scale(o), 0.9f, 1e-4f);
    app->GetInput().PointerMove(kOffButton);
    Wait(0.25f);
    EXPECT_NEAR(Scale(o), 1, 1e-4f);
}

TEST_F(InterfaceAnimationsTest, AColourAnimationDarkensAndRestoresTheRecordedColours) {
    Engine::SceneObject* o = MakeButtonObject("Button", false);
    auto* image = o->GetComponent<Engine::Image>();
    // Image and label get different colours before the object wakes, because the way back must
    // restore the colour recorded for each graphic, not one shared value.
    image->color = {1, 0.5f, 0.25f, 1};
    auto* label = MakeRect("Label", o, {0, 0})->GameObject().AddComponent<Engine::Text>();
    label->color = {0.2f, 0.4f, 0.6f, 0.8f};
    o->AddComponent<DButton>();
    o->AddComponent<ColorUIAnim>();  // no targets: the graphics of the button
    o->SetActive(true);
    Press();
    Wait(0.25f);
    // Both graphics reach the same absolute colour, so the label, a child of the button, is found
    // without being listed as a target. Its alpha goes from 0.8 to 0.7, and back to 0.8 on
    // release.
    for (Engine::Graphic* g : {static_cast<Engine::Graphic*>(image), static_cast<Engine::Graphic*>(label)}) {
        EXPECT_NEAR(g->color.r, 0, 1e-4f);
        EXPECT_NEAR(g->color.a, 0.7f, 1e-4f);
    }
    Release();
    Wait(0.25f);
    EXPECT_NEAR(image->color.g, 0.5f, 1e-4f);
    EXPECT_NEAR(label->color.b, 0.6f, 1e-4f);
    EXPECT_NEAR(label->color.a, 0.8f, 1e-4f);
}

TEST_F(InterfaceAnimationsTest, AnAlphaOnlyRelativeColourAnimationKeepsTheChannels) {
    Engine::SceneObject* o = MakeButtonObject("Button", false);
    auto* image = o->GetComponent<Engine::Image>();
    image->color = {1, 0.5f, 0.25f, 0.9f};
    o->AddComponent<DButton>();
    auto* anim = o->AddComponent<ColorUIAnim>();
    anim->targetGraphics = {image};
    anim->isAlphaOnly = true;
    anim->isRelative = true;
    // Relative alpha: 0.9 - 0.4 = 0.5. Green must still read 0.5 afterwards, as must the other
    // channels keep out of an alpha-only animation.
    anim->to = {0, 0, 0, -0.4f};
    o->SetActive(true);
    Press();
    Wait(0.25f);
    EXPECT_NEAR(image->color.a, 0.5f, 1e-4f);
    EXPECT_NEAR(image->color.g, 0.5f, 1e-4f);
}

TEST_F(InterfaceAnimationsTest, ARoundnessAnimationEvensOutTheCornersAndGoesBackToTheFirst) {
    Engine::SceneObject* o = MakeButtonObject("Button", false);
    auto* rounded = MakeRect("Face", o, {0, 0})->GameObject().AddComponent<Engine::RoundedImage>();
    // The first corner differs from the other three on purpose. The press takes the four radii to
    // 12, and the release gives the first radius, 4, to each corner, so the 8s do not come back.
    rounded->SetCornerRadii({4, 8, 8, 8});
    o->AddComponent<DButton>();
    o->AddComponent<RoundnessUIAnim>();
    o->SetActive(true);
    Press();
    Wait(0.25f);
    EXPECT_EQ(rounded->CornerRadii(), (Engine::Vector4{12, 12, 12, 12}));
    Release();
    Wait(0.25f);
    EXPECT_EQ(rounded->CornerRadii(), (Engine::Vector4{4, 4, 4, 4}));
}

TEST_F(InterfaceAnimationsTest, AQuickReleaseTurnsBackBeforeThePressIsOver) {
    Engine::SceneObject* o = MakeButtonObject();
    o->AddComponent<DButton>();
    o->AddComponent<SizeUIAnim>();
    // Press and Release take one frame each, so the release arrives while the shrinking is still
    // under way. The way back has to win: the scale must end at 1 and not be left at 0.9 or
    // somewhere between.
    Press();
    Release();
    Wait(0.3f);
    EXPECT_NEAR(Scale(o), 1, 1e-4f);
}

TEST_F(InterfaceAnimationsTest, TheTutorialStartsTheLevelOnTheFirstTouchAndGoesAway) {
    auto* machine = Make("Machine")->AddComponent<Core::GameStateMachine>();
    Engine::SceneObject* screen = Make("StartScreen");
    screen->AddComponent<Tutorial>();
    // Frames without input must leave the state machine empty, which shows that the tutorial waits
    // for a touch and does not start the level by itself.
    Frames(5);
    EXPECT_TRUE(machine->IsEmpty());
    // The touch is far from the middle of the screen and is never lifted: pointer down anywhere is
    // enough. Within that one frame the running state is pushed once and the start screen is gone
    // from the scene.
    app->GetInput().PointerDown(kOffButton);
    Frame();
    EXPECT_TRUE(machine->Last() && machine->Last()->Is<Core::RunningState>());
    EXPECT_EQ(scene().FindObject("StartScreen"), nullptr);
    EXPECT_EQ(machine->Count<Core::RunningState>(), 1);
}

TEST_F(InterfaceAnimationsTest, AKeyStartsTheLevelToo) {
    auto* machine = Make("Machine")->AddComponent<Core::GameStateMachine>();
    Make("StartScreen")->AddComponent<Tutorial>();
    app->GetInput().KeyDown(Engine::KeyCode::Space);
    Frame();
    EXPECT_TRUE(machine->Was<Core::RunningState>());
}

TEST_F(InterfaceAnimationsTest, WithoutACutOutTheSafeZoneOffsetLeavesTheObjectInPlace) {
    Engine::RectTransform* bar = MakeRect("Bar", nullptr, {0, 300});
    bar->GameObject().AddComponent<SafeZoneOffsetY>();
    Frame();
    EXPECT_EQ(bar->AnchoredPosition(), (Engine::Vector2{0, 300}));
}

TEST_F(InterfaceAnimationsTest, ACanvasChildMovesUnderTheCanvasKeepingItsPlace) {
    Engine::SceneObject* o = Make("Popup");
    // The world position is set before the component has moved the object. Taking a new parent
    // would shift the object if its local position were kept, so the world position is what must
    // still read 100, 200 afterwards.
    o->GetTransform().SetPosition({100, 200, 0});
    o->AddComponent<CanvasChild>();
    Frame();
    EXPECT_EQ(o->ParentObject(), &canvas->GameObject());
    const Engine::Vector3 p = o->GetTransform().Position();
    EXPECT_NEAR(p.x, 100, 1e-3f);
    EXPECT_NEAR(p.y, 200, 1e-3f);
}

}  // namespace
}  // namespace Zub::Testing
