/*
 * Checks which lifecycle hooks a component gets, in what order and in which frame, as its object
 * is made, switched on and off, updated and destroyed. Recorder components write entries such as
 * "a.Awake" to the shared HookLog, and the tests compare it after moving the scene on with Frame.
 * The log outlives a test, so SetUp clears it, and tests clear it again once setup hooks no longer
 * matter. Where a hook has to act, a small local behaviour does it. Frames of 0.01 s stay below
 * one fixed step, while a frame of 0.02 s runs FixedUpdate once.
 */
#include <gtest/gtest.h>

#include "tests/engine/core/Recorder.h"
#include "tests/support/EngineTest.h"

namespace Engine::Testing {
namespace {

using Log = std::vector<std::string>;

class Lifecycle : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        HookLog().clear();
        NewScene();
    }
    // Label and order are set before the recorder is handed over, because on an active object
    // AddComponent calls Awake and OnEnable at once and these already log the label. The object
    // owns the recorder from then on, so the returned pointer is good only while the recorder
    // lives.
    Recorder* Add(SceneObject* o, const std::string& label, int order = 0) {
        auto r = std::make_unique<Recorder>();
        r->label = label;
        r->order = order;
        return static_cast<Recorder*>(o->AddComponent(std::move(r)));
    }
};

TEST_F(Lifecycle, AddingToAnActiveObjectAwakesAndEnablesAtOnceAndStartsBeforeTheFirstUpdate) {
    Add(Make(), "a");
    EXPECT_EQ(HookLog(), (Log{"a.Awake", "a.OnEnable"}));
    Frame(0.01f);  // shorter than a fixed step: no FixedUpdate yet
    EXPECT_EQ(HookLog(), (Log{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, InactiveObjectAwakesOnFirstActivationOnly) {
    SceneObject* o = Make();
    o->SetActive(false);
    Add(o, "a");
    // Neither adding the component nor running a frame calls a hook while the object is inactive.
    Frame();
    EXPECT_TRUE(HookLog().empty());
    o->SetActive(true);
    o->SetActive(false);
    o->SetActive(true);
    EXPECT_EQ(HookLog(), (Log{"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnEnable"}));
    Frame(0.01f);
    EXPECT_EQ(Only("Start").size(), 1u);
}

TEST_F(Lifecycle, ParentActivationReachesEveryEnabledBehaviourBelow) {
    SceneObject* root = Make("root");
    SceneObject* mid = Make("mid", root);
    SceneObject* leaf = Make("leaf", mid);
    Add(root, "root");
    Add(mid, "mid");
    Recorder* off = Add(leaf, "leaf");
    off->SetEnabled(false);
    HookLog().clear();
    // The leaf recorder is already disabled, so it has no OnDisable to give; the parent's hook
    // comes before the child's.
    root->SetActive(false);
    EXPECT_EQ(HookLog(), (Log{"root.OnDisable", "mid.OnDisable"}));
    EXPECT_FALSE(leaf->ActiveInHierarchy());
    EXPECT_TRUE(leaf->ActiveSelf());
    HookLog().clear();
    // Root is off already, so mid is inactive and logs nothing here; only its own flag changes.
    mid->SetActive(false);
    root->SetActive(true);  // mid stays inactive by its own flag
    EXPECT_EQ(HookLog(), (Log{"root.OnEnable"}));
    EXPECT_FALSE(leaf->ActiveInHierarchy());
}

TEST_F(Lifecycle, DisabledBehaviourAwakesButStartsOnlyOnceEnabled) {
    SceneObject* o = Make();
    o->SetActive(false);
    Recorder* r = Add(o, "a");
    r->SetEnabled(false);
    o->SetActive(true);
    // Awake needs an active object but not an enabled component, while Start waits for both. These
    // two frames together use up one fixed step, so the next 0.01 s frame logs no FixedUpdate.
    Frames(2, 0.01f);
    EXPECT_EQ(HookLog(), (Log{"a.Awake"}));
    r->SetEnabled(true);
    Frame(0.01f);
    EXPECT_EQ(HookLog(), (Log{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, EveryPhaseRunsInExecutionOrderThenCreationOrder) {
    SceneObject* o = Make();
    // Added in an order unlike the expected one: -99 runs first, then the two at the default 0 as
    // they were made, then 199.
    Add(o, "late", 199);
    Add(o, "plain1");
    Add(o, "early", -99);
    Add(o, "plain2");
    HookLog().clear();
    Frame(0.02f);
    Log expected = {"early.Start", "plain1.Start", "plain2.Start", "late.Start"};
    EXPECT_EQ(Only("Start"), expected);
    EXPECT_EQ(Only("FixedUpdate"),
              (Log{"early.FixedUpdate", "plain1.FixedUpdate", "plain2.FixedUpdate", "late.FixedUpdate"}));
    EXPECT_EQ(Only("Update"), (Log{"early.Update", "plain1.Update", "plain2.Update", "late.Update"}));
}

TEST_F(Lifecycle, HooksThatDoSomethingRunEveryFrameWhateverTheirNeighboursLeaveOut) {
    // Kinds whose hooks are empty or the base ones drop out of the frame; that must never take
    // a hook with a body with them, not even one that calls into such a neighbour.
    struct Silent : Behaviour {
        void Update() override {}
        void LateUpdate() override {}
    };
    struct Counter : Behaviour {
        int calls = 0;
        void Update() override { ++calls; }
        void FixedUpdate() override { ++calls; }
        void LateUpdate() override { ++calls; }
    };
    struct Prodder : Behaviour {
        Component* neighbour = nullptr;
        int calls = 0;
        void Update() override {
            ++calls;
            neighbour->Update();
        }
    };
    SceneObject* o = Make();
    o->AddComponent<Silent>();
    Component* plain = o->AddComponent<Behaviour>();
    auto* counter = o->AddComponent<Counter>();
    auto* prodder = o->AddComponent<Prodder>();
    prodder->neighbour = plain;
    for (int i = 0; i < 3; ++i) Frame(0.02f);
    // Three hooks in each of three frames make 9, as a 0.02 s frame runs one fixed step; one more
    // frame below makes 12.
    EXPECT_EQ(counter->calls, 9);
    EXPECT_EQ(prodder->calls, 3);
    // Switched off and on again, a kind keeps what it takes part in.
    counter->SetEnabled(false);
    counter->SetEnabled(true);
    Frame(0.02f);
    EXPECT_EQ(counter->calls, 12);
}

TEST_F(Lifecycle, ComponentAddedDuringUpdateStartsNextFrame) {
    struct Spawner : Behaviour {
        bool done = false;
        void Update() override {
            if (done) return;
            done = true;
            auto r = std::make_unique<Recorder>();
            r->label = "child";
            GameObject().AddComponent(std::move(r));
        }
    };
    Make()->AddComponent<Spawner>();
    // The child wakes inside the Update that adds it, but this frame's Start calls are over by
    // then, so its Start and Update come in the second frame.
    Frame(0.01f);
    EXPECT_EQ(HookLog(), (Log{"child.Awake", "child.OnEnable"}));
    Frame(0.01f);
    EXPECT_EQ(Only("Start").size(), 1u);
    EXPECT_EQ(Only("Update").size(), 1u);
}

TEST_F(Lifecycle, DestroyRunsDisableThenDestroyForTheWholeHierarchyAtFrameEnd) {
    SceneObject* root = Make("root");
    SceneObject* child = Make("child", root);
    Add(root, "root");
    Recorder* c = Add(child, "child");
    // Gets Start out of the way and leaves 0.01 s saved up, so the next 0.01 s frame completes a
    // fixed step and logs FixedUpdate.
    Frame(0.01f);
    HookLog().clear();
    Ref<Recorder> handle(c);
    Ref<SceneObject> obj(child);
    Destroy(root);
    EXPECT_TRUE(handle);  // still there until the frame ends
    Frame(0.01f);
    // A destroyed object still goes through each phase of the current frame. At its end both
    // OnDisable calls come before the first OnDestroy, the parent first each time.
    EXPECT_EQ(HookLog(), (Log{"root.FixedUpdate", "child.FixedUpdate", "root.Update", "child.Update",
                              "root.LateUpdate", "child.LateUpdate", "root.OnDisable", "child.OnDisable",
                              "root.OnDestroy", "child.OnDestroy"}));
    EXPECT_FALSE(handle);
    EXPECT_FALSE(obj);
    EXPECT_TRUE(handle.IsDestroyed());
    EXPECT_EQ(scene().ObjectCount(), 0u);
}

TEST_F(Lifecycle, NeverActivatedObjectGetsNoDestroyHook) {
    SceneObject* o = Make();
    o->SetActive(false);
    Add(o, "a");
    // The component never had its Awake, so it gets no OnDestroy either.
    DestroyImmediate(o);
    EXPECT_TRUE(HookLog().empty());
}

TEST_F(Lifecycle, DelayedDestroyWaitsForGameTime) {
    SceneObject* o = Make();
    Ref<SceneObject> h(o);
    Destroy(o, 0.5f);
    // 29 frames of 1/60 s make 0.483 s, short of the 0.5 s delay; two more make 0.517 s, past it.
    Frames(29, 1.0f / 60.0f);
    EXPECT_TRUE(h);
    Frames(2, 1.0f / 60.0f);
    EXPECT_FALSE(h);
}

TEST_F(Lifecycle, DestroyingAComponentKeepsItsObject) {
    SceneObject* o = Make();
    Recorder* r = Add(o, "a");
    DestroyImmediate(r);
    EXPECT_EQ(HookLog(), (Log{"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnDestroy"}));
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
    EXPECT_TRUE(o->IsAlive());
}

TEST_F(Lifecycle, BehaviourDestroyedByAnotherDuringUpdateIsNotCalled) {
    struct Killer : Behaviour {
        Ref<Object> victim;
        void Update() override { DestroyImmediate(victim.Get()); }
    };
    SceneObject* a = Make("a");
    SceneObject* b = Make("b");
    // Killer was made first, so its Update runs before b's. The Start calls come before the first
    // Update, which is why b.Start is logged but b.Update is not.
    a->AddComponent<Killer>()->victim = b;
    Add(b, "b");
    HookLog().clear();
    Frame(0.01f);
    EXPECT_EQ(HookLog(), (Log{"b.Start", "b.OnDisable", "b.OnDestroy"}));
}

TEST_F(Lifecycle, QuitReachesAwokenComponents) {
    Add(Make(), "a");
    app->Quit();
    app->Quit();
    EXPECT_EQ(Only("Quit"), (Log{"a.Quit"}));
}

// Not a component type: lookups must reach it as the second base of Marked.
struct Marker {
    virtual ~Marker() = default;
};
struct Marked : Behaviour, Marker {};

TEST_F(Lifecycle, LookupsFollowActivityAndFindInterfaces) {
    SceneObject* root = Make("root");
    SceneObject* hidden = Make("hidden", root);
    SceneObject* shown = Make("shown", root);
    Marked* h = hidden->AddComponent<Marked>();
    Marked* s = shown->AddComponent<Marked>();
    hidden->SetActive(false);
    // The object "hidden" was made first, so its component would be found first if activity were
    // ignored; passing true does just that.
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), s);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(true), h);
    EXPECT_EQ(root->GetComponentsInChildren<Marked>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<Marked>(true).size(), 2u);
    EXPECT_EQ(scene().FindFirst<Marker>(), s);
    EXPECT_EQ(scene().FindAll<Marked>(true).size(), 2u);
    // The search upwards begins at the object itself, which is inactive here, and root has no
    // Marked to offer.
    EXPECT_EQ(hidden->GetComponentInParent<Marked>(), nullptr);
    EXPECT_EQ(hidden->GetComponentInParent<Marked>(true), h);
    EXPECT_EQ(scene().FindObject("hidden"), nullptr);
    EXPECT_EQ(scene().FindObject("hidden", true), hidden);
}

}  // namespace
}  // namespace Engine::Testing
