/*
 * Pins down how the component lookups, activity switches, layer helpers, folders and lazy creation
 * behave at their edges. Tests build small object trees with Make, call one helper and read the
 * result back from the scene, so a change in null handling or search order shows up here. Delayed
 * switches need frames to be run before their effect can be seen, while undelayed ones are checked
 * at once. Several helpers share a convention: a missing target or result is tolerated by default,
 * and a trailing false turns it into an exception.
 */
#include <gtest/gtest.h>

#include <array>
#include <stdexcept>

#include "engine/data/SceneLoader.h"
#include "engine/physics/Collision.h"
#include "engine/tween/Tweens.h"
#include "src/utilities/ComponentExtensions.h"
#include "src/utilities/GameplaySugar.h"
#include "src/utilities/LazySugar.h"
#include "src/utilities/TransformFolders.h"
#include "src/utilities/TransformSugar.h"
#include "tests/src/core/CoreTestSupport.h"

namespace Zub::Testing {

class Tag : public Engine::Behaviour {};
// No test adds this one to an object, so a lookup for it has to miss.
class OtherTag : public Engine::Behaviour {};
// Carries ILazy for FindLazy, which puts the bare type name into the name of the object it makes.
class Singleton : public Engine::Behaviour, public Utilities::ILazy {};
// Counts its enables, to see a reactivation.
class EnableCounter : public Engine::Behaviour {
public:
    int enables = 0;
    void OnEnable() override { ++enables; }
};

namespace {

using Utilities::GameplaySugar;
using Utilities::NotFoundError;

class Sugar : public CoreTest {};

TEST_F(Sugar, PluralLookupFailsOnlyWithoutAnythingToSearch) {
    const Engine::Component* missing = nullptr;
    EXPECT_TRUE(GameplaySugar::Gets<Tag>(missing).empty());
    try {
        // With false, a null source raises even for a plural lookup, and the message says "null"
        // where the object's name would stand.
        GameplaySugar::ChildrenGets<Tag>(missing, false);
        ADD_FAILURE() << "no failure raised";
    } catch (const NotFoundError& e) {
        EXPECT_STREQ(e.what(), "Many NOT found Zub::Testing::Tag for null!");
    }
    Engine::SceneObject* holder = Make("Holder");
    // An existing object without the component is an ordinary empty result for the plural form,
    // even with false. The single form raises on the same object, and its message begins with
    // "Single" instead of "Many".
    EXPECT_TRUE(GameplaySugar::Gets<Tag>(holder, false).empty());
    try {
        GameplaySugar::Get<Tag>(holder, false);
        ADD_FAILURE() << "no failure raised";
    } catch (const NotFoundError& e) {
        EXPECT_STREQ(e.what(), "Single NOT found Zub::Testing::Tag for Holder!");
    }
}

TEST_F(Sugar, PluralLookupWithCallbackVisitsEveryFindInOrder) {
    Engine::SceneObject* root = Make("Root");
    auto* a = root->AddComponent<Tag>();
    auto* b = Make("Child", root)->AddComponent<Tag>();
    std::vector<Tag*> seen;
    // The search includes the root itself and lists it before its child, so a comes ahead of b.
    // The callback and the returned vector must agree on that order.
    auto found = GameplaySugar::ChildrenGets<Tag>(root, [&](Tag* t) { seen.push_back(t); });
    EXPECT_EQ(found, (std::vector<Tag*>{a, b}));
    EXPECT_EQ(seen, found);
}

TEST_F(Sugar, CollisionLookupsLookAtTheObjectHit) {
    Engine::SceneObject* hit = Make("Hit");
    auto* tag = hit->AddComponent<Tag>();
    Engine::Collision collision;
    EXPECT_EQ(GameplaySugar::Get<Tag>(collision), nullptr) << "a collision without an object never fails";
    collision.gameObject = hit;
    EXPECT_EQ(GameplaySugar::Get<Tag>(collision), tag);
    EXPECT_TRUE(GameplaySugar::Is<Tag>(collision));
    EXPECT_FALSE(GameplaySugar::Is<OtherTag>(collision));
    int calls = 0;
    GameplaySugar::IfCanGet<OtherTag>(collision, [&](OtherTag*) { ++calls; });
    // The total tells the outcomes apart: the miss adds 0, the right component adds 10, a wrong
    // one would add 100, and the null callback is skipped. Only one correct call gives 10.
    GameplaySugar::IfCanGet<Tag>(collision, [&](Tag* t) { calls += t == tag ? 10 : 100; });
    GameplaySugar::IfCanGet<Tag>(collision, nullptr);
    EXPECT_EQ(calls, 10);
}

TEST_F(Sugar, ParentGetRecursiveStopsAtTheNearestCarrier) {
    Engine::SceneObject* top = Make("Top");
    Engine::SceneObject* mid = Make("Mid", top);
    Engine::SceneObject* leaf = Make("Leaf", mid);
    auto* topTag = top->AddComponent<Tag>();
    // Mid carries no Tag, so the search has to climb past it to Top. Once Leaf has its own, that
    // one wins, which shows the search begins at the given transform and not at its parent.
    EXPECT_EQ(GameplaySugar::ParentGetRecursive<Tag>(&leaf->GetTransform()), topTag);
    auto* leafTag = leaf->AddComponent<Tag>();
    EXPECT_EQ(GameplaySugar::ParentGetRecursive<Tag>(&leaf->GetTransform()), leafTag);
    EXPECT_EQ(GameplaySugar::ParentGetRecursive<OtherTag>(&leaf->GetTransform()), nullptr);
}

TEST_F(Sugar, NullChecksTreatDestroyedObjectsAsNone) {
    Engine::Ref<Engine::SceneObject> gone(Make("Gone"));
    // The Ref still exists after this, but what it refers to is destroyed. It must therefore take
    // the IfNull path and not the IfNotNull one, leaving each counter at 1 after the live object
    // has gone the other way.
    Engine::DestroyImmediate(gone.Get());
    int nulls = 0, alive = 0;
    GameplaySugar::IfNull<Engine::SceneObject>(gone, [&](Engine::SceneObject*) { ++nulls; });
    GameplaySugar::IfNotNull<Engine::SceneObject>(gone, [&](Engine::SceneObject*) { ++alive; });
    Engine::SceneObject* here = Make("Here");
    GameplaySugar::IfNotNull<Engine::SceneObject>(here, [&](Engine::SceneObject*) { ++alive; });
    GameplaySugar::IfNull<Engine::SceneObject>(here, [&](Engine::SceneObject*) { ++nulls; });
    EXPECT_EQ(nulls, 1);
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(GameplaySugar::NotNull(here), here);
    EXPECT_EQ(GameplaySugar::Important<Engine::SceneObject>(nullptr), nullptr);
}

TEST_F(Sugar, SwitchesActNowAndSkipOrRefuseAMissingTarget) {
    Engine::SceneObject* o = Make("Switched");
    auto* counter = o->AddComponent<EnableCounter>();
    GameplaySugar::Off(o);
    EXPECT_FALSE(o->ActiveSelf());
    GameplaySugar::SwitchActivity(&o->GetTransform());
    EXPECT_TRUE(o->ActiveSelf());
    // Without a delay, both the off and the on happen inside this call. The object is active
    // before and after it, so only the third enable proves that anything happened.
    GameplaySugar::Reactivate(o);
    EXPECT_TRUE(o->ActiveSelf());
    EXPECT_EQ(counter->enables, 3) << "added, switched back on, reactivated";

    Engine::SceneObject* missing = nullptr;
    EXPECT_NO_THROW(GameplaySugar::On(missing));
    EXPECT_NO_THROW(GameplaySugar::Off(missing, 2.0f));
    // The trailing false refuses a missing target. The delayed Reactivate below raises at the call
    // itself, not one second later when the delay has passed.
    EXPECT_THROW(GameplaySugar::On(missing, false), std::invalid_argument);
    EXPECT_THROW(GameplaySugar::Reactivate(missing, 1, false), std::invalid_argument);

    Engine::SceneObject* parent = Make("Parent");
    Engine::SceneObject* a = Make("A", parent);
    Engine::SceneObject* b = Make("B");
    a->SetActive(false);
    b->SetActive(false);
    // The null sits between the two objects, so b turns on only if the loop skips the null instead
    // of stopping at it.
    GameplaySugar::OnAll(std::vector<Engine::SceneObject*>{a, nullptr, b});
    EXPECT_TRUE(a->ActiveSelf() && b->ActiveSelf());
    GameplaySugar::OffAll(std::array<Engine::Transform*, 2>{&a->GetTransform(), nullptr});
    EXPECT_FALSE(a->ActiveSelf());
    // A is inactive and still under Parent here. The call both removes it from its parent and
    // turns it on.
    GameplaySugar::DeattachOn(a);
    EXPECT_EQ(a->GetTransform().Parent(), nullptr);
    EXPECT_TRUE(a->ActiveInHierarchy());
}

// Delayed switches run in real time, through the tween library's delayed calls.
TEST_F(Sugar, DelayedSwitchesRunInRealTimeAndRecheckTheirTarget) {
    Engine::SceneObject* shown = Make("Shown");
    shown->SetActive(false);
    app->SetTimeScale(0);
    GameplaySugar::On(shown, 0.5f);
    Frames(20, 0.02f);  // 0.4 s
    EXPECT_FALSE(shown->ActiveSelf());
    // Six more frames bring the total from 0.4 s to 0.52 s, past the 0.5 s delay. The time scale
    // is still 0, so game time has not advanced.
    Frames(6, 0.02f);
    EXPECT_TRUE(shown->ActiveSelf()) << "paused game time does not hold a real-time switch";

    Engine::SceneObject* doomed = Make("Doomed");
    GameplaySugar::Off(doomed, 2);
    Engine::DestroyImmediate(doomed);
    // 150 frames of 0.02 s make 3 s, so the 2 s switch comes due after its target is destroyed and
    // must find that out for itself.
    EXPECT_NO_THROW(Frames(150, 0.02f));

    Engine::SceneObject* soon = Make("Soon");
    GameplaySugar::Off(soon, 0);
    EXPECT_TRUE(soon->ActiveSelf()) << "even a zero delay waits for the library's next update";
    Frame();
    EXPECT_FALSE(soon->ActiveSelf());

    Engine::SceneObject* blinking = Make("Blinking");
    // With a delay, the off half is immediate and only the on half waits. Ten frames give 0.2 s,
    // twice the delay.
    GameplaySugar::Reactivate(blinking, 0.1f);
    EXPECT_FALSE(blinking->ActiveSelf());
    Frames(10, 0.02f);
    EXPECT_TRUE(blinking->ActiveSelf());
}

TEST_F(Sugar, DelayedSwitchesAndCallsAreDroppedWhenTheTweensAreCleared) {
    Engine::SceneObject* target = Make("Target");
    int called = 0;
    GameplaySugar::Off(target, 0.1f);
    GameplaySugar::AfterCall(0.1f, [&] { ++called; });
    EXPECT_FALSE(GameplaySugar::AfterCall(0.1f, nullptr)) << "nothing to call, nothing scheduled";
    // Cleared before any frame runs, so neither pending call may fire in the 0.4 s that follow,
    // although both were due after 0.1 s.
    Engine::Tweens::Clear();
    Frames(20, 0.02f);
    EXPECT_TRUE(target->ActiveSelf());
    EXPECT_EQ(called, 0);
}

struct LayerCase {
    int mask;
    int layer;
};

TEST_F(Sugar, ToLayerGivesTheHighestLayerOfTheMask) {
    // The highest set bit decides: bits 3 and 5 together give 5, and an empty mask gives -1. A
    // mask of -1 has all 32 bits set, so the sign bit must count as layer 31 and a negative mask
    // must not be taken for an empty one.
    for (const LayerCase& c : {LayerCase{0, -1}, LayerCase{1 << 3, 3}, LayerCase{(1 << 3) | (1 << 5), 5},
                               LayerCase{1, 0}, LayerCase{-1, 31}}) {
        EXPECT_EQ(GameplaySugar::ToLayer(c.mask), c.layer) << "mask " << c.mask;
    }
    Engine::SceneObject* root = Make("Root");
    Engine::SceneObject* leaf = Make("Leaf", Make("Mid", root));
    GameplaySugar::SetLayerRecursively(root, 7);
    EXPECT_EQ(leaf->Layer(), 7);
    EXPECT_NO_THROW(GameplaySugar::SetLayerRecursively(nullptr, 7));
}

TEST_F(Sugar, FrameCountTestAcceptsWholeMultiplesOnly) {
    Frames(6);
    // These answers fit a count of 6: 6 % 3 and 6 % 1 are 0, while 6 % 4 is 2. A gap of zero needs
    // its own check, since an integer remainder by zero is undefined in C++.
    EXPECT_TRUE(GameplaySugar::IsTimeCountAppropriate(3));
    EXPECT_TRUE(GameplaySugar::IsTimeCountAppropriate(1));
    EXPECT_FALSE(GameplaySugar::IsTimeCountAppropriate(4));
    EXPECT_FALSE(GameplaySugar::IsTimeCountAppropriate(0)) << "zero frames must not crash";
}

TEST_F(Sugar, ChildrenAreListedInOrderAndClearedAtOnce) {
    Engine::SceneObject* root = Make("Root");
    Engine::SceneObject* first = Make("First", root);
    Engine::SceneObject* last = Make("Last", root);
    // Must not appear in the list, which holds direct children only, yet has to vanish with First
    // when the children are cleared.
    Make("Grandchild", first);
    auto& t = root->GetTransform();
    EXPECT_EQ(Utilities::TransformSugar::GetChildTransforms(t),
              (std::vector<Engine::Transform*>{&first->GetTransform(), &last->GetTransform()}));
    EXPECT_EQ(Utilities::TransformSugar::GetLastChild(t), &last->GetTransform());
    // The checks follow without a frame in between, so the removal may not be put off to the end
    // of the frame.
    Utilities::TransformSugar::ClearChildren(t);
    EXPECT_EQ(t.ChildCount(), 0);
    EXPECT_EQ(scene().FindObject("Grandchild"), nullptr);
    EXPECT_EQ(Utilities::TransformSugar::GetLastChild(t), nullptr);
}

TEST_F(Sugar, ProjectilesFolderIsTheAuthoredOneOrOneMadeOnce) {
    Engine::Transform* made = Utilities::TransformFolders::Projectiles();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GameObject().Name(), "Projectiles [created at runtime]");
    EXPECT_EQ(Utilities::TransformFolders::Projectiles(), made) << "the made folder is reused";
    // With the made folder gone, the next call has to look again. It must return the authored
    // object and not a remembered pointer to the destroyed one.
    Engine::DestroyImmediate(&made->GameObject());
    Engine::SceneObject* authored = Make("Projectiles");
    EXPECT_EQ(Utilities::TransformFolders::Projectiles(), &authored->GetTransform());
}

TEST_F(Sugar, FindLazyCreatesOnlyWhenAllowed) {
    Settings().lazyRuntimeCreationEnabled = false;
    EXPECT_EQ(Utilities::LazySugar::FindLazy<Singleton>(), nullptr);
    // The refused call must also leave nothing behind in the scene.
    EXPECT_EQ(scene().FindFirst<Singleton>(), nullptr);
    Settings().lazyRuntimeCreationEnabled = true;
    Singleton* made = Utilities::LazySugar::FindLazy<Singleton>();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GameObject().Name(), "Singleton [created at runtime]");
    Engine::SceneObject* asker = Make("Asker");
    // The overload that takes a component as the asker finds the same instance instead of making a
    // second one.
    EXPECT_EQ(Utilities::LazySugar::FindLazy<Singleton>(*asker->AddComponent<Tag>()), made);
}

TEST_F(Sugar, CachedComponentLookupAsksEachObjectOnce) {
    using Utilities::ComponentExtensions;
    Engine::SceneObject* o = Make("Holder");
    Tag* tag = nullptr;
    EXPECT_FALSE(ComponentExtensions::TryGetComponentCached(*o, tag));
    auto* added = o->AddComponent<Tag>();
    EXPECT_TRUE(ComponentExtensions::TryGetComponentCached(*o, tag)) << "absence is not remembered";
    EXPECT_EQ(tag, added);
    // The object gets a new Tag straight after, but the cache keeps its entry for the destroyed
    // one and answers null. A caller that replaces a component cannot rely on the cached lookup to
    // notice.
    Engine::DestroyImmediate(added);
    o->AddComponent<Tag>();
    EXPECT_EQ(ComponentExtensions::GetComponentCached<Tag>(*o), nullptr) << "the remembered one is gone";
    Engine::SceneObject* other = Make("Other");
    auto* otherTag = other->AddComponent<Tag>();
    EXPECT_EQ(ComponentExtensions::GetComponentCached<Tag>(*otherTag), otherTag);
}

}  // namespace
}  // namespace Zub::Testing
