/*
 * Exercises the running engine: scene loading and reloading, the clock, events, event lists and
 * transform hierarchies. The fixture writes a project of two scenes, each with a Recorder, so the
 * hook log shows which scene was alive and in what order its hooks ran. Frame and Frames move the
 * application forward, and requested loads take effect there, while LoadSceneNow acts at once.
 * Tests that need no project files start from NewScene and build objects with Make.
 */
#include <gtest/gtest.h>

#include "engine/core/Event.h"
#include "tests/engine/core/Recorder.h"
#include "tests/engine/core/TestComponents.h"
#include "tests/support/EngineTest.h"

namespace Engine::Testing {
namespace {

class Scenes : public EngineTest {
protected:
    void SetUp() override {
        // The base fixture is set up first because WriteAsset and app come from it.
        EngineTest::SetUp();
        // The log is shared by the whole process and may hold entries from an earlier test.
        HookLog().clear();
        WriteAsset(
            "scenes/Boot.json",
            R"({"objects": [{"name": "boot", "components": [{"type": "Recorder", "label": "boot"}]}]})");
        WriteAsset(
            "scenes/Level.json",
            R"({"objects": [{"name": "level", "components": [{"type": "Recorder", "label": "level"}]}]})");
        // The order of this list gives the build indexes: Boot is 0, Level is 1.
        WriteAsset("build.json", R"({"scenes": ["scenes/Boot.json", "scenes/Level.json"]})");
    }
};

TEST_F(Scenes, BuildListNamesAndIndexes) {
    EXPECT_EQ(app->SceneCount(), 2);
    EXPECT_EQ(app->SceneNameAt(1), "Level");
    EXPECT_EQ(app->SceneIndexOf("Boot"), 0);
    EXPECT_EQ(app->SceneIndexOf("Nope"), -1);
    EXPECT_THROW(app->LoadScene("Nope"), std::invalid_argument);
    // With two scenes the valid indexes are 0 and 1, so 2 is the first one past the end.
    EXPECT_THROW(app->LoadScene(2), std::out_of_range);
}

TEST_F(Scenes, LoadedAndCreatedScenesKnowTheirApplicationAndFreeOnesDoNot) {
    EXPECT_EQ(app->LoadSceneNow("Boot").App(), app.get());
    EXPECT_EQ(app->CreateScene("Made").App(), app.get());
    // A scene constructed directly, not through an application, has none to report.
    EXPECT_EQ(Scene("Free").App(), nullptr);
}

TEST_F(Scenes, RequestedLoadHappensAtTheEndOfTheFrameAndDestroysTheOldScene) {
    app->LoadSceneNow("Boot");
    // Runs one frame beforehand so that Boot's Start is over and stays out of the log compared
    // below.
    Frame();
    struct Requester : Behaviour {
        // Asks for the load in the middle of Update, while the old scene still has hooks to run.
        void Update() override { Application::Current().LoadScene("Level"); }
    };
    app->ActiveScene().FindObject("boot")->AddComponent<Requester>();
    HookLog().clear();
    Frame();
    EXPECT_EQ(app->ActiveScene().Name(), "Level");
    EXPECT_EQ(app->ActiveScene().BuildIndex(), 1);
    // Boot finishes its frame, LateUpdate included, before it is disabled and destroyed; only then
    // does Level wake. There is no level.Start, because the new scene has not had a frame of its
    // own yet.
    EXPECT_EQ(HookLog(), (std::vector<std::string>{"boot.FixedUpdate", "boot.Update", "boot.LateUpdate",
                                                   "boot.OnDisable", "boot.OnDestroy", "level.Awake",
                                                   "level.OnEnable"}));
}

TEST_F(Scenes, ReloadBuildsFreshObjectsAndLaunchHooksRunOncePerApplication) {
    // Launch hooks are added without an application instance and last beyond one, so the flag
    // keeps a repeated run of this test from adding the hook twice and counting double.
    static int launches = 0;
    static bool registered = false;
    if (!registered) {
        Application::AddLaunchHook([](Application&) { ++launches; });
        registered = true;
    }
    launches = 0;
    app->LoadSceneNow("Level");
    // The Ref notices the destruction: it tests false after the reload, where a raw pointer would
    // dangle.
    Ref<SceneObject> old(app->ActiveScene().FindObject("level"));
    app->ReloadScene();
    Frame();
    EXPECT_FALSE(old);
    EXPECT_NE(app->ActiveScene().FindObject("level"), nullptr);
    // The first load and the reload count as two, yet the launch hook ran once; it takes the new
    // application from Restart to run it again.
    EXPECT_EQ(app->ScenesLoaded(), 2);
    EXPECT_EQ(launches, 1);
    Restart();
    app->LoadSceneNow("Boot");
    EXPECT_EQ(launches, 2);
}

// One row: the scale and the unscaled frame length go in, and the totals after all the frames come
// out.
struct ClockCase {
    float timeScale;
    int frames;
    float dt;
    double gameTime;
    double realTime;
    int fixedSteps;
};

TEST_F(Scenes, ClockUnderTimeScales) {
    struct Counter : Behaviour {
        int fixed = 0;
        void FixedUpdate() override { ++fixed; }
    };
    // The first row fixes the step length: 50 steps in one second is 0.02 s each. In the last row
    // each 0.5 s frame gives 1/3 s of game time, so ten give 10/3, while real time keeps the full
    // 5 s. A third of a second would need 16 steps, but 8 run per frame, hence 80.
    const std::vector<ClockCase> cases = {
        {1.0f, 60, 1.0f / 60, 1.0, 1.0, 50},
        {0.5f, 60, 1.0f / 60, 0.5, 1.0, 25},
        {0.0f, 60, 1.0f / 60, 0.0, 1.0, 0},
        {1.0f, 10, 0.5f, 10 / 3.0, 5.0, 80},  // long frames are capped at a third of a second and eight steps
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timeScale);
        // A new application per row, so that times and the frame count begin at zero.
        Restart(false);
        NewScene();
        auto* counter = Make()->AddComponent<Counter>();
        app->SetTimeScale(c.timeScale);
        Frames(c.frames, c.dt);
        EXPECT_NEAR(app->Time(), c.gameTime, 1e-4);
        EXPECT_NEAR(app->UnscaledTime(), c.realTime, 1e-4);
        EXPECT_NEAR(app->UnscaledDeltaTime(), c.dt, 1e-6);
        // The cap comes before the scale; the unscaled delta above keeps the full frame length.
        EXPECT_NEAR(app->DeltaTime(), std::min(c.dt, 1.0f / 3) * c.timeScale, 1e-6);
        EXPECT_EQ(counter->fixed, c.fixedSteps);
        EXPECT_EQ(app->FrameCount(), c.frames);
    }
}

TEST(Events, HandlersMayChangeTheListWhileItIsRaised) {
    Event<int> e;
    std::vector<std::string> calls;
    // Declared ahead of the first handler, which captures it by reference, and filled in once the
    // second handler exists.
    Event<int>::Id second = 0;
    e.Subscribe([&](int v) {
        calls.push_back("first " + std::to_string(v));
        // Removes a handler that has not had its turn yet, so it must be skipped in this same
        // raise. On the next raise the id is already gone and the call changes nothing.
        e.Unsubscribe(second);
        e.Subscribe([&](int w) { calls.push_back("late " + std::to_string(w)); });
    });
    second = e.Subscribe([&](int) { calls.push_back("second"); });
    int owner = 0;
    e.Subscribe([&](int) { calls.push_back("owned"); }, &owner);
    e.Invoke(1);
    // "late" is missing because a handler added during a raise waits for the next one.
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "owned"}));
    calls.clear();
    e.UnsubscribeOwner(&owner);
    e.Invoke(2);
    // The raise with 2 adds another "late" handler, but just the one from the first raise runs.
    // "owned" went with its owner.
    EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "late 2"}));
}

TEST_F(Scenes, EventListCallsSkipDestroyedTargetsAndRunCodeHandlersLast) {
    NewScene();
    SceneObject* a = Make("a");
    SceneObject* b = Make("b");
    auto* l = b->AddComponent<Linker>();
    EventList list;
    list.AddCall(a, "SetActive", Argument::Bool(false));
    list.AddCall(l, "Add", Argument::Int(3));
    list.AddCall(l, "Bump");
    std::vector<int> seen;
    list.AddListener([&] { seen.push_back(l->count); });
    // An unknown operation is refused when the call is added, not when the list is invoked.
    EXPECT_THROW(list.AddCall(a, "Explode"), std::invalid_argument);
    list.Invoke();
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_EQ(l->bumps, 1);
    // The listener reads count after Add(3) has run, so it sees 3 and not 0.
    EXPECT_EQ(seen, std::vector<int>{3});
    DestroyImmediate(a);
    list.Invoke();
    // The call on the destroyed object is passed over and the rest still run: 3 + 3 = 6.
    EXPECT_EQ(l->count, 6);
}

TEST_F(Scenes, TransformsComposeAndReparentKeepingTheWorldPose) {
    NewScene();
    SceneObject* p = Make("p");
    SceneObject* c = Make("c", p);
    p->GetTransform().SetLocalPosition({1, 0, 0});
    p->GetTransform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
    p->GetTransform().SetLocalScale({2, 2, 2});
    c->GetTransform().SetLocalPosition({0, 0, 1});
    // The child's (0, 0, 1) is scaled to (0, 0, 2), turned 90 degrees about y to (2, 0, 0), then
    // moved by the parent's (1, 0, 0) to (3, 0, 0).
    Vector3 w = c->GetTransform().Position();
    EXPECT_NEAR(w.x, 3, 1e-5);
    EXPECT_NEAR(w.z, 0, 1e-5);
    Vector3 back = p->GetTransform().InverseTransformPoint(w);
    EXPECT_NEAR(back.z, 1, 1e-5);
    // Detaching keeps the world pose by default, so the parent's scale of 2 moves into the child's
    // local scale.
    c->GetTransform().SetParent(nullptr);
    EXPECT_NEAR(c->GetTransform().Position().x, 3, 1e-5);
    EXPECT_NEAR(c->GetTransform().LocalScale().x, 2, 1e-5);
    EXPECT_EQ(scene().RootObjects().size(), 2u);
    // With false the local values stay as they are, so x = 3 is now read relative to p and the
    // world position changes.
    c->GetTransform().SetParent(&p->GetTransform(), false);
    EXPECT_NEAR(c->GetTransform().LocalPosition().x, 3, 1e-5);
    EXPECT_NEAR(c->GetTransform().LocalPosition().z, 0, 1e-5);
    // Refused because p would become a descendant of itself.
    EXPECT_THROW(p->GetTransform().SetParent(&c->GetTransform()), std::invalid_argument);
    EXPECT_EQ(p->GetTransform().Find("c"), &c->GetTransform());
}

// World-to-local walks the ancestors outermost first; long chains take another path than short
// ones, so each depth round-trips a point and a world placement through turned, scaled links.
TEST_F(Scenes, WorldAndLocalRoundTripThroughChainsOfAnyDepth) {
    for (int depth : {1, 31, 32, 33, 40}) {
        SCOPED_TRACE(depth);
        NewScene();
        SceneObject* tip = nullptr;
        for (int i = 0; i < depth; ++i) {
            tip = Make("link", tip);
            Transform& t = tip->GetTransform();
            // The remainders give neighbouring links different offsets and turns, so links applied
            // in the wrong order would not cancel out.
            t.SetLocalPosition({0.5f, 0.1f * (i % 3), -0.2f});
            t.SetLocalRotation(Quaternion::Euler(7.0f * (i % 5), 11.0f * (i % 4) - 15, 3.0f * i));
            // Scale is equal on all axes, so turned links add no shear. The factors 0.99 and 1.02
            // alternate, which leaves 40 links at about 1.22 overall, so rounding error is not
            // blown up.
            t.SetLocalScale(Vector3{1, 1, 1} * (i % 2 ? 1.02f : 0.99f));
        }
        Transform& t = tip->GetTransform();
        const Vector3 local{0.3f, -1.2f, 2.0f};
        const Vector3 back = t.InverseTransformPoint(t.TransformPoint(local));
        EXPECT_NEAR((back - local).Magnitude(), 0, 1e-3f);
        const Vector3 world{4, 5, -6};
        t.SetPosition(world);
        EXPECT_NEAR((t.Position() - world).Magnitude(), 0, 1e-3f);
        // Vectors ignore position, so the placement just made must not affect this result.
        const Vector3 dir = t.InverseTransformVector(t.TransformVector(local));
        EXPECT_NEAR((dir - local).Magnitude(), 0, 1e-3f);
    }
}

}  // namespace
}  // namespace Engine::Testing
