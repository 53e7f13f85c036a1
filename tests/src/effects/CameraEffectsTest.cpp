/*
 * Plays camera shakes, confetti, wind, texture effects, camera switches and zooms in a headless
 * scene and compares the values they leave with ones worked out by hand. Tests build objects
 * through the fixture, push game states into the shared machine and step time in short frames.
 * Errors thrown inside routines arrive in a list, while errors thrown by a direct call are caught
 * in the test. Components that read their fields on activation are set up on an inactive object,
 * which is switched on last.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/routine/Routine.h"
#include "engine/ui/RawImage.h"
#include "engine/vcam/CameraBrain.h"
#include "engine/vcam/VirtualCamera.h"
#include "src/animation/CameraZoom.h"
#include "src/core/GameStateMachine.h"
#include "src/effects/CameraShaker.h"
#include "src/effects/FXCamera.h"
#include "src/effects/ScreenEffects.h"
#include "src/gameplay/FastConfettiMaker.h"
#include "src/gameplay/Pool.h"
#include "src/gameplay/PoolHub.h"
#include "src/gameplay/PoolMember.h"
#include "src/level_scripting/CameraPriorities.h"
#include "tests/src/core/CoreTestSupport.h"

namespace Zub::Testing {
namespace {

// The machine is made before anything that listens to it; routine errors are collected.
class CameraEffectsTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        Prepare();
    }
    // The error handler belongs to the application, so a new launch needs it again.
    void Fresh() {
        // The base launch comes first because it replaces both the application and the scene that
        // Prepare then works on. The error list and the asset counter are not reset, so errors
        // from earlier rows stay visible.
        CoreTest::Fresh();
        Prepare();
    }
    // The asset database takes ownership and the caller gets a plain pointer. The counter gives
    // each profile a path of its own, such as gen/shake0 and gen/shake1, so several can exist in
    // one test.
    Cameras::ShakeProfile* Profile(float intensity, float time, float delay, float frequency = 3) {
        auto p = std::make_unique<Cameras::ShakeProfile>();
        p->intensity = intensity;
        p->time = time;
        p->delay = delay;
        p->frequency = frequency;
        return static_cast<Cameras::ShakeProfile*>(
            app->Assets().Add("gen/shake" + std::to_string(n++), std::move(p)));
    }
    // Advances game time in 10 ms frames.
    void Wait(float seconds) {
        // Adding a half rounds to the nearest frame. Without it a product that lands just under a
        // whole number, such as 44.99999 for 0.45 s, would lose a frame in the conversion to int.
        for (int i = 0, steps = static_cast<int>(seconds * 100 + 0.5f); i < steps; ++i) Frame(0.01f);
    }

    std::vector<std::string> errors;
    int n = 0;

private:
    // Not virtual: the base class keeps calling its own function of this name, and this one runs
    // after it. Making the machine here lets components added later in a test find it.
    void Prepare() {
        Machine();
        Engine::SetUnobservedErrorHandler([this](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& x) {
                errors.push_back(x.what());
            }
        });
    }
};

TEST_F(CameraEffectsTest, AShakeWaitsItsDelayThenFadesLinearlyToZero) {
    Engine::SceneObject* o = Make("Vcam");
    auto* vcam = o->AddComponent<Engine::VirtualCamera>();
    auto* shaker = o->AddComponent<Cameras::CameraShaker>();
    shaker->Shake(nullptr);
    EXPECT_EQ(shaker->_vcam.Get(), vcam) << "the camera is found even without a profile";
    EXPECT_EQ(vcam->noise.amplitudeGain, 0);

    // The shake should last from 0.5 s to 1.5 s. The checks fall at 0.45 s (still waiting), 0.55 s
    // (0.05 into the fade, so 2 * 0.95 = 1.9), 1.0 s (halfway, so 1) and 1.55 s (over). One 10 ms
    // frame changes the amplitude by 0.02, which the tolerance of 0.03 covers.
    shaker->Shake(Profile(2, 1, 0.5f));
    Wait(0.45f);
    EXPECT_EQ(vcam->noise.amplitudeGain, 0);
    Wait(0.1f);
    EXPECT_NEAR(vcam->noise.amplitudeGain, 2 * (1 - 0.05f), 0.03f);
    EXPECT_FLOAT_EQ(vcam->noise.frequencyGain, 3);
    Wait(0.45f);
    EXPECT_NEAR(vcam->noise.amplitudeGain, 1, 0.03f);
    Wait(0.55f);
    EXPECT_EQ(vcam->noise.amplitudeGain, 0) << "ends at exactly zero";
}

TEST_F(CameraEffectsTest, TheMatchEndShakesWithTheWinOrTheLoseProfile) {
    struct Case {
        const char* name;
        void (CameraEffectsTest::*push)();
        float intensity;
    } cases[] = {{"win", &CameraEffectsTest::Push<Core::WinState>, 4},
                 {"draw shakes like a loss", &CameraEffectsTest::Push<Core::DrawState>, 1},
                 {"lose", &CameraEffectsTest::Push<Core::LoseState>, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Engine::SceneObject* o = Make("Vcam");
        // Kept inactive until both profiles are set, so that the shaker never becomes active with
        // only part of its fields.
        o->SetActive(false);
        auto* vcam = o->AddComponent<Engine::VirtualCamera>();
        auto* shaker = o->AddComponent<Cameras::GameplayCameraShaker>();
        shaker->_winShake = Profile(4, 1, 0);
        shaker->_loseShake = Profile(1, 1, 0);
        o->SetActive(true);
        Push<Core::RunningState>();
        (this->*c.push)();
        // No frame runs between the push and this check, so a shake with no delay has to apply its
        // full intensity during the push itself; a single frame later the fade would have lowered
        // it.
        EXPECT_FLOAT_EQ(vcam->noise.amplitudeGain, c.intensity);
    }
}

TEST_F(CameraEffectsTest, ConfettiComesFromThePoolInACubeUntilTheMakerIsDisabled) {
    // The file has to exist before the Load below, which asks for it without the extension.
    WriteAsset("Pools/Confetti.json", R"({"type": "Prefab", "objects": [
        {"id": "root", "name": "Confetti", "components": [{"type": "PoolMember"}]}]})");
    auto kind = std::make_unique<PoolType>();
    kind->poolName = "Confetti";
    kind->prefab = app->Assets().Load<Engine::Prefab>("Pools/Confetti");
    kind->size = 2;
    auto* confetti = static_cast<PoolType*>(app->Assets().Add("Pools/ConfettiKind", std::move(kind)));
    Engine::SceneObject* o = Make("Maker");
    o->GetTransform().SetPosition({10, 0, 0});
    auto* maker = o->AddComponent<FastConfettiMaker>();
    maker->vfx = confetti;
    maker->_spawnDelay = 0.2f;
    maker->_spawnRange = 1;
    Wait(1.0f);
    EXPECT_TRUE(errors.empty()) << errors.front();
    // One spawn every 0.2 s gives 5 in a second. That is more than the pool's size of 2, so the
    // size must not act as a limit.
    EXPECT_EQ(scene().FindAll<PoolMember>().size(), 5u);
    for (PoolMember* m : scene().FindAll<PoolMember>()) {
        const Engine::Vector3 p = m->GetTransform().Position() - Engine::Vector3{10, 0, 0};
        // Taking the largest coordinate tests for a cube: an offset of {1, 1, 1} passes although
        // it is about 1.73 away from the maker.
        EXPECT_LE(std::max({std::abs(p.x), std::abs(p.y), std::abs(p.z)}), 1.0f);
    }
    maker->SetEnabled(false);
    Wait(0.4f);
    maker->SetEnabled(true);
    Wait(1.0f);
    EXPECT_EQ(scene().FindAll<PoolMember>().size(), 5u) << "re-enabling does not restart the maker";
}

TEST_F(CameraEffectsTest, TheWindGoesWithTheGameEnd) {
    Engine::SceneObject* o = Make("Wind");
    o->AddComponent<Engine::ParticleSystem>();
    o->AddComponent<SpeedWindEffect>();
    Frame();
    Push<Core::RunningState>();
    Frame();
    EXPECT_TRUE(o->IsAlive());
    Push<Core::WinState>();
    Frame();
    // Asks the scene instead of the pointer o, which may refer to an object that no longer exists
    // after this frame.
    EXPECT_EQ(scene().FindFirst<SpeedWindEffect>(), nullptr);
}

// An effect camera with one kind: its particles under it and one interface image.
class FXCameraTest : public CameraEffectsTest {
protected:
    // The name matters beyond the asset path, since the error messages for unknown kinds print it.
    FXRenderTextureType* Kind(const std::string& name, float lifetime) {
        auto k = std::make_unique<FXRenderTextureType>();
        k->lifetime = lifetime;
        k->SetName(name);
        return static_cast<FXRenderTextureType*>(app->Assets().Add("fx/" + name, std::move(k)));
    }
    // The particles are a child of the camera while the image stands apart; only the shared kind
    // ties them together. The closing frame lets the components find each other, which is why
    // tests may play effects right after this call. With imageActive false the image is inactive
    // throughout that frame and counts as not prepared.
    void Build(bool imageActive = true) {
        kind = Kind("Coins", 2);
        texture = static_cast<Engine::RenderTexture*>(
            app->Assets().Add("fx/rt", std::make_unique<Engine::RenderTexture>(32, 32)));
        Engine::SceneObject* camObj = Make("FX Camera");
        auto* cam = camObj->AddComponent<Engine::Camera>();
        cam->targetTexture = texture;
        fx = camObj->AddComponent<FXCamera>();
        particle = Make("Burst", camObj);
        particle->AddComponent<FXRenderTextureParticle>()->type = kind;
        image = Make("Burst Image");
        image->AddComponent<Engine::RawImage>();
        image->AddComponent<FXRenderTexture>()->type = kind;
        image->SetActive(imageActive);
        hub = Make("Hub")->AddComponent<FXCameraHub>();
        Frame(0.01f);
    }
    FXRenderTextureType* kind = nullptr;
    Engine::RenderTexture* texture = nullptr;
    FXCamera* fx = nullptr;
    FXCameraHub* hub = nullptr;
    Engine::SceneObject* particle = nullptr;
    Engine::SceneObject* image = nullptr;
};

TEST_F(FXCameraTest, AReplayRestartsTheEffectAndKeepsItOnForItsLifetimeFromThen) {
    Build();
    EXPECT_FALSE(image->ActiveSelf());
    EXPECT_FALSE(particle->ActiveSelf());
    EXPECT_EQ(image->GetComponent<Engine::RawImage>()->texture.Get(), texture);
    EXPECT_TRUE(fx->HasType(kind));

    // With a lifetime of 2 s the first play would end at 2 s. The replay at 1 s moves the end to 3
    // s, so the effect is on at 2.5 s and off at 3.1 s.
    hub->PlayFX(kind);
    EXPECT_TRUE(image->ActiveSelf());
    EXPECT_TRUE(particle->ActiveSelf());
    Wait(1);
    fx->PlayFX(kind);
    Wait(1.5f);
    EXPECT_TRUE(image->ActiveSelf()) << "the first play's end is past, the second's is not";
    Wait(0.6f);
    EXPECT_FALSE(image->ActiveSelf());
    EXPECT_FALSE(particle->ActiveSelf());

    // Frozen time never switches it off.
    fx->PlayFX(kind);
    app->SetTimeScale(0);
    // These 3 s exceed the lifetime of 2 s, so a countdown that ignored the time scale would have
    // switched the image off.
    Wait(3);
    EXPECT_TRUE(image->ActiveSelf());
    EXPECT_TRUE(errors.empty());
}

TEST_F(FXCameraTest, MissingPiecesAndUnknownKindsAreReported) {
    Build(false);
    fx->PlayFX(kind);
    FXRenderTextureType* other = Kind("Stars", 1);
    fx->PlayFX(other);
    EXPECT_EQ(errors, (std::vector<std::string>{"Some objects of this fx type was not prepared!",
                                                "FXCamera does not contain type: Stars"}));
    // The hub throws straight to its caller, whereas the camera's own errors above went through
    // the handler into the list.
    try {
        hub->PlayFX(other);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "There is no camera which supports type: Stars");
    }
    // A camera without particles has no kind to pick at random.
    auto* bare = Make("Bare FX Camera")->AddComponent<FXCamera>();
    Frame(0.01f);
    try {
        bare->PlayRandom();
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "You trying to get random element from null or empty array!");
    }
}

// Two virtual cameras seen through one brain.
class CameraSwitchTest : public CameraEffectsTest {
protected:
    Engine::VirtualCamera* Vcam(const std::string& name, float x, int priority) {
        Engine::SceneObject* o = Make(name);
        o->GetTransform().SetPosition({x, 0, 0});
        auto* v = o->AddComponent<Engine::VirtualCamera>();
        v->priority = priority;
        return v;
    }
    // A blend time of 0 makes the brain cut at once, so one frame after a priority changes its
    // position can be compared with a camera's exact place.
    void Brain() {
        Engine::SceneObject* o = Make("Main Camera");
        o->AddComponent<Engine::Camera>();
        brain = o->AddComponent<Engine::CameraBrain>();
        brain->blendTime = 0;
    }
    Engine::CameraBrain* brain = nullptr;
};

TEST_F(CameraSwitchTest, TheWinCameraTakesOverOnAWinOnly) {
    for (bool win : {true, false}) {
        SCOPED_TRACE(win ? "win" : "lose");
        Fresh();
        Brain();
        Vcam("Fight", 0, 10);
        auto* result = Vcam("Result", 5, 0);
        result->GameObject().AddComponent<SetCameraPriorityOnGameWin>()->_priority = 20;
        // Lets the new components start before any state is pushed; the frame after the push then
        // gives the brain time to choose. A win lifts the result camera from 0 to 20, above the 10
        // of the fight camera, while a loss leaves it at 0.
        Frame();
        Push<Core::RunningState>();
        if (win)
            Push<Core::WinState>();
        else
            Push<Core::LoseState>();
        Frame();
        EXPECT_FLOAT_EQ(brain->GetTransform().Position().x, win ? 5 : 0);
    }
}

TEST_F(CameraSwitchTest, PrioritiesRaisedWithTheRunAndAfterADelay) {
    Brain();
    Vcam("Start", 0, 10);
    auto* fight = Vcam("Fight", 5, 0);
    fight->GameObject().AddComponent<SetCameraPriorityOnGameRun>()->_priority = 20;
    auto* late = Vcam("Late", 9, 0);
    auto* after = late->GameObject().AddComponent<SetCameraPriorityAfter>();
    after->_priority = 30;
    after->_after = 0.5f;
    auto* soon = Vcam("Soon", 7, 0);
    soon->GameObject().AddComponent<SetCameraPriorityAfter>()->_priority = 5;
    Frame(0.01f);
    Frame(0.01f);
    EXPECT_EQ(soon->priority, 5) << "a delay of 0 raises in the first frame after the start";
    // Only 0.02 s have passed, so the late camera still has priority 0 and the fight camera wins
    // with 20 against 10. Half a second later the late one rises to 30 and takes over. The soon
    // camera stops at 5 and never leads.
    Push<Core::RunningState>();
    Frame(0.01f);
    EXPECT_EQ(brain->ActiveCamera(), fight);
    Wait(0.5f);
    EXPECT_EQ(brain->ActiveCamera(), late);
}

TEST_F(CameraEffectsTest, RelativeZoomsAddUpOnTheZoomAlreadyPlaying) {
    Engine::SceneObject* o = Make("Vcam");
    o->SetActive(false);
    auto* vcam = o->AddComponent<Engine::VirtualCamera>();
    vcam->framing.cameraDistance = 10;
    auto* hub = o->AddComponent<AnimatedZoomHub>();
    hub->_playAtStart = true;
    hub->_to = -2;
    hub->_duration = 1;
    o->SetActive(true);
    Wait(0.5f);
    hub->AddRelativeZoom(-1, 1);
    Wait(0.5f);
    // At 1.0 s the first zoom has given its whole -2 and the second, begun at 0.5 s, half of its
    // -1: 10 - 2 - 0.5 = 7.5. Once both are over, 10 - 2 - 1 = 7 remains.
    EXPECT_NEAR(vcam->framing.cameraDistance, 7.5f, 0.05f);
    Wait(0.6f);
    EXPECT_NEAR(vcam->framing.cameraDistance, 7, 1e-3f);
}

TEST_F(CameraEffectsTest, TheDistanceAnimationStartsOnlyWithADelayOfZeroOrMore) {
    for (float delay : {0.0f, -1.0f}) {
        SCOPED_TRACE(delay);
        Engine::SceneObject* d = Make("Distance");
        d->SetActive(false);
        auto* cam = d->AddComponent<Engine::VirtualCamera>();
        cam->framing.cameraDistance = 4;
        auto* anim = d->AddComponent<CameraDistanceAnimation>();
        anim->_startDelay = delay;
        anim->_to = 8;
        anim->_duration = 1;
        d->SetActive(true);
        Wait(0.5f);
        // Half of the one-second way from 4 to 8 is 6; a negative delay leaves the distance at 4.
        if (delay < 0)
            EXPECT_FLOAT_EQ(cam->framing.cameraDistance, 4);
        else
            EXPECT_NEAR(cam->framing.cameraDistance, 6, 0.1f);
    }
}

}  // namespace
}  // namespace Zub::Testing
