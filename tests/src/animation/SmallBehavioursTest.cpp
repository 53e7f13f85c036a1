/*
 * Tests small helper components one at a time: actions on input and start, lifetimes, spinning,
 * freezing and following transforms. Fields that matter at wake-up are set through Staged, which
 * leaves the object inactive until the test activates it; time then moves in frames of chosen
 * length. Some tests hold a Ref to an object to learn whether it has been destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/data/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "src/ai/Unit.h"
#include "src/animation/DoActionOn.h"
#include "src/animation/Lifetimer.h"
#include "src/animation/Rotator.h"
#include "src/animation/TransformFreezer.h"
#include "src/animation/TransformHook.h"
#include "src/gameplay/Health.h"
#include "tests/support/EngineTest.h"

namespace {

using Engine::Vector2;
using Engine::Vector3;
using namespace Zub::Common;

class SmallBehaviours : public Engine::Testing::EngineTest {
protected:
    // A component added to an inactive object wakes with the fields the test set.
    template <class T>
    T* Staged(Engine::SceneObject* o) {
        // Deactivated before the component is added, so it cannot wake up with default fields; the
        // caller has to activate the object itself.
        o->SetActive(false);
        return o->AddComponent<T>();
    }
};

TEST_F(SmallBehaviours, ActionsOnKeyStartAndTap) {
    int keys = 0, starts = 0, taps = 0;
    auto* onKey = Make("Key")->AddComponent<DoActionOnKeyDown>();
    onKey->keyCode = Engine::KeyCode::Space;
    onKey->action.AddListener([&] { ++keys; });
    auto* starter = Staged<DoActionOnStart>(Make("Start"));
    starter->delay = {0.5f, 0.5f};
    starter->action.AddListener([&] { ++starts; });
    starter->GameObject().SetActive(true);
    auto* onTap = Make("Tap")->AddComponent<DoActionOnTap>();
    onTap->action.AddListener([&] { ++taps; });

    auto& in = app->GetInput();
    in.KeyDown(Engine::KeyCode::Space);
    in.TouchBegin(1, {10, 10});
    in.TouchBegin(2, {50, 50});
    Frame(0.1f);
    EXPECT_EQ(keys, 1);
    EXPECT_EQ(taps, 2) << "two fingers landing together";
    Frames(3, 0.1f);
    EXPECT_EQ(keys, 1) << "a held key does not repeat";
    EXPECT_EQ(taps, 2) << "fingers that stay down do not tap again";
    // 0.4 s have passed, less than the delay of 0.5 s; two more frames bring it to 0.6 s.
    EXPECT_EQ(starts, 0);
    Frames(2, 0.1f);
    EXPECT_EQ(starts, 1);
    Frames(10, 0.1f);
    EXPECT_EQ(starts, 1);
}

TEST_F(SmallBehaviours, LifetimersKillAtTheDrawnTimeAndFadeToIt) {
    auto* keeper = Staged<Lifetimer>(Make("Keeper"));
    keeper->lifetime = {0, 0};
    keeper->GameObject().SetActive(true);

    Engine::SceneObject* label = Engine::CreateRectObject(scene(), "Label");
    auto* graphic = label->AddComponent<Engine::Image>();
    label->SetActive(false);
    auto* fader = label->AddComponent<FadeoutLifetimer>();
    fader->lifetime = {2, 4};
    fader->startFadeoutTime = 1;
    label->SetActive(true);
    // The lifetime is drawn from 2 to 4 s, so the test reads the drawn value and times the rest by
    // it.
    const float life = fader->CalculatedLifetime();
    ASSERT_GE(life, 2);
    ASSERT_LE(life, 4);
    Engine::Ref<Engine::SceneObject> alive(label);
    Engine::Ref<Engine::Image> image(graphic);

    const float dt = 0.01f;
    Frames(static_cast<int>(0.9f / dt), dt);
    EXPECT_FLOAT_EQ(image->color.a, 1) << "not fading before its start";
    float t = 0.9f;
    // Stops 0.05 s short of the drawn end, or earlier if the label dies too soon. With the
    // shortest life, 2 s, a linear fade lasts 1 s and has alpha 0.05 left here; a longer life
    // leaves less.
    while (alive && t < life - 0.05f) {
        Frame(dt);
        t += dt;
    }
    ASSERT_TRUE(alive);
    EXPECT_LT(image->color.a, 0.1f) << "almost transparent just before the end";
    Frames(10, dt);
    EXPECT_FALSE(alive) << "killed at " << life << " s";
    Frames(500, dt);
    EXPECT_TRUE(keeper->IsAlive()) << "(0, 0) lives on";
}

TEST_F(SmallBehaviours, ARotatorTurnsAQuarterPerSecondWhateverTheFrameRate) {
    for (float dt : {1.0f / 30, 1.0f / 144}) {
        Start();
        Engine::SceneObject* o = Make("Spinner");
        auto* r = Staged<Rotator>(o);
        r->speed = 90;
        r->_axis = Axis::Y;
        o->SetActive(true);
        app->RunFor(1.0f, dt);
        // A quarter turn about Y swings forward from the z axis onto the x axis; the absolute
        // value accepts either direction.
        const Vector3 f = o->GetTransform().Forward();
        EXPECT_NEAR(std::fabs(f.x), 1, 0.03f) << dt;
        EXPECT_NEAR(f.z, 0, 0.05f) << dt;
    }
    // With a random sign, about half of them turn the other way.
    int negative = 0;
    for (int i = 0; i < 200; ++i) {
        auto* r = Staged<Rotator>(Make("R"));
        r->speed = 90;
        r->_randomizeSign = true;
        r->GameObject().SetActive(true);
        negative += r->CalculatedSpeed() < 0;
    }
    // Around 100 of 200 are expected. With a fair sign the standard deviation is about 7, so the
    // bounds lie some four deviations out and chance rarely breaks them.
    EXPECT_GT(negative, 70);
    EXPECT_LT(negative, 130);
}

TEST_F(SmallBehaviours, AFreezerHoldsChosenAxes) {
    Engine::SceneObject* o = Make("Frozen");
    o->GetTransform().SetPosition({1, 2, 3});
    auto* f = Staged<TransformFreezer>(o);
    f->freezeY = true;
    f->freezeRotation = true;
    o->SetActive(true);
    // The freezer woke at (1, 2, 3). All three coordinates are moved, but just y is frozen, so (5,
    // 9, 7) becomes (5, 2, 7).
    o->GetTransform().SetPosition({5, 9, 7});
    o->GetTransform().SetEulerAngles({0, 45, 0});
    Frame();
    EXPECT_EQ(o->GetTransform().Position(), (Vector3{5, 2, 7}));
    EXPECT_NEAR(Engine::Quaternion::Angle(o->GetTransform().Rotation(), Engine::Quaternion::Identity()), 0,
                1e-3);
}

TEST_F(SmallBehaviours, AHookFollowsOnChosenAxesAndGoesWithItsTarget) {
    Engine::SceneObject* target = Make("Target");
    Engine::SceneObject* holder = Make("Holder");
    Engine::SceneObject* hooked = Make("Hooked", holder);
    hooked->GetTransform().SetPosition({0, 5, -2});
    auto* hook = Staged<TransformHook>(hooked);
    hook->target = &target->GetTransform();
    hook->_followAxes = {1, 0, 1};
    hooked->SetActive(true);
    Frame();
    EXPECT_EQ(hooked->GetTransform().Parent(), nullptr) << "detached on start";
    // The offset from the target is (0, 5, -2). On x and z it is added to the new position, 0 + 3
    // and -2 + 4; y has factor 0 and stays at 5.
    target->GetTransform().SetPosition({3, 10, 4});
    Frame();
    EXPECT_EQ(hooked->GetTransform().Position(), (Vector3{3, 5, 2})) << "ground plane only, offset kept";

    hook->followSmoothness = 0.2f;
    target->GetTransform().SetPosition({13, 10, 4});
    Frame();
    const float x = hooked->GetTransform().Position().x;
    EXPECT_GT(x, 3);
    EXPECT_LT(x, 13) << "smoothed, not snapped";

    Engine::Ref<Engine::SceneObject> alive(hooked);
    Engine::DestroyImmediate(target);
    Frames(2);
    EXPECT_FALSE(alive) << "destroyed with its target";
}

TEST_F(SmallBehaviours, APlayerHookFollowsTheScenesPlayerWhateverItsTarget) {
    Engine::SceneObject* player = Make("Player");
    player->AddComponent<Zub::Player>();
    player->GetTransform().SetPosition({0, 0, 5});
    Engine::SceneObject* other = Make("Other");
    Engine::SceneObject* cam = Make("Camera");
    cam->GetTransform().SetPosition({0, 10, 0});
    auto* hook = Staged<Zub::PlayerHook>(cam);
    hook->target = &other->GetTransform();
    cam->SetActive(true);
    Frame();
    EXPECT_EQ(hook->Target(), &player->GetTransform());
    player->GetTransform().SetPosition({2, 0, 7});
    Frame();
    // The offset is (0, 10, 0) - (0, 0, 5) = (0, 10, -5), and the player's (2, 0, 7) plus that
    // gives (2, 10, 2). Measured from the other object at the origin, z would be 7.
    EXPECT_EQ(cam->GetTransform().Position(), (Vector3{2, 10, 2})) << "offset measured from the player";
}

TEST_F(SmallBehaviours, ALifetimerKillsAThingWithHealthThroughIt) {
    Engine::SceneObject* o = Make("Mortal");
    auto* health = o->AddComponent<Zub::Gameplay::Health>();
    int died = 0;
    health->Died.Subscribe([&] { ++died; });
    auto* life = Staged<Lifetimer>(o);
    life->lifetime = {0.5f, 0.5f};
    o->SetActive(true);
    // 20 frames of 0.05 s are 1 s, twice the lifetime; the count of 1 shows that death is raised
    // once.
    Frames(20, 0.05f);
    EXPECT_EQ(died, 1);
}

}  // namespace
