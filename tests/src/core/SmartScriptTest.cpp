/*
 * Checks component lookups made from a script: on its own object, its children, its parents and
 * the whole scene. The first fixture uses the plain script and pins down the search scope and the
 * failure message. The second uses the caching script, where a lookup may be answered from a
 * stored result, and pins down when that store is filled, bypassed or stale. Markers are added or
 * destroyed between lookups, so the order of calls in each test matters.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/data/SceneLoader.h"
#include "src/core/SmartScript.h"
#include "src/core/SmartScriptAlloc.h"
#include "tests/src/core/CoreTestSupport.h"

namespace Zub::Testing {

// The expected failure text spells this type as Zub::Testing::Marker, so moving it into the
// unnamed namespace or renaming it would change the message.
class Marker : public Engine::Behaviour {};
class Asker : public Core::SmartScript {};
class CachingAsker : public Core::SmartScriptAlloc {};

namespace {

using Utilities::NotFoundError;

class Lookups : public CoreTest {
protected:
    // Builds the chain Parent > Holder > Child with the asker on the middle object, so lookups up
    // and down give different answers. Elsewhere is outside the chain and can be reached by a
    // scene-wide search alone.
    void SetUp() override {
        CoreTest::SetUp();
        parent = Make("Parent");
        holder = Make("Holder", parent);
        child = Make("Child", holder);
        elsewhere = Make("Elsewhere");
        asker = holder->AddComponent<Asker>();
    }
    Engine::SceneObject *parent, *holder, *child, *elsewhere;
    Asker* asker;
};

struct Missing {
    const char* lookup;
    // The bool makes a missing component acceptable: true returns null, false throws.
    std::function<Marker*(Asker&, bool)> single;
    std::function<size_t(Asker&)> many;
};

// No Marker exists in the scene, so all four scopes come back empty. The message names the asking
// object, Holder, even for the scene-wide Find.
TEST_F(Lookups, RequiredSingleLookupFailsNamingTheKindAndTheObject) {
    const std::vector<Missing> cases = {
        {"Get", [](Asker& a, bool n) { return a.Get<Marker>(n); },
         [](Asker& a) { return a.Gets<Marker>(false).size(); }},
        {"ChildrenGet", [](Asker& a, bool n) { return a.ChildrenGet<Marker>(n); },
         [](Asker& a) { return a.ChildrenGets<Marker>(false).size(); }},
        {"ParentGet", [](Asker& a, bool n) { return a.ParentGet<Marker>(n); },
         [](Asker& a) { return a.ParentGets<Marker>(false).size(); }},
        {"Find", [](Asker& a, bool n) { return a.Find<Marker>(n); },
         [](Asker& a) { return a.Finds<Marker>(false).size(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lookup);
        EXPECT_EQ(c.single(*asker, true), nullptr);
        try {
            c.single(*asker, false);
            ADD_FAILURE() << "no failure raised";
        } catch (const NotFoundError& e) {
            EXPECT_STREQ(e.what(), "Single NOT found Zub::Testing::Marker for Holder!");
        }
        EXPECT_EQ(c.many(*asker), 0u) << "a plural lookup comes back empty instead of failing";
    }
}

TEST_F(Lookups, EachLookupSearchesItsOwnPartOfTheScene) {
    auto* inChild = child->AddComponent<Marker>();
    // Without an argument these lookups return null for a missing component, unlike those of the
    // caching script, which throw.
    EXPECT_EQ(asker->Get<Marker>(), nullptr);
    EXPECT_EQ(asker->ChildrenGet<Marker>(), inChild);
    EXPECT_EQ(asker->ParentGet<Marker>(), nullptr);

    auto* inParent = parent->AddComponent<Marker>();
    auto* own = holder->AddComponent<Marker>();
    auto* far = elsewhere->AddComponent<Marker>();
    EXPECT_EQ(asker->Get<Marker>(), own);
    // Both the child and the parent search include the asker's own object and list it first.
    EXPECT_EQ(asker->ChildrenGets<Marker>(), (std::vector<Marker*>{own, inChild}));
    EXPECT_EQ(asker->ParentGets<Marker>(), (std::vector<Marker*>{own, inParent}));
    EXPECT_EQ(asker->Finds<Marker>().size(), 4u);

    elsewhere->SetActive(false);
    EXPECT_EQ(asker->Finds<Marker>().size(), 3u) << "only active objects are searched";
    (void)far;
}

class CachingLookups : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        holder = Make("Holder");
        asker = holder->AddComponent<CachingAsker>();
    }
    Engine::SceneObject* holder;
    CachingAsker* asker;
};

// A none found under CanBeNull is stored like a hit, so the marker added afterwards stays
// invisible to Get until the cache is bypassed, by NoAlloc for one call or by turning
// allocationEnabled off.
TEST_F(CachingLookups, CachedAnswerIsReturnedAsStoredEvenWhenItWasNone) {
    EXPECT_EQ(asker->CanBeNull().Get<Marker>(), nullptr);
    auto* marker = holder->AddComponent<Marker>();
    EXPECT_EQ(asker->Get<Marker>(true), nullptr) << "the stored none answers";
    EXPECT_EQ(asker->NoAlloc().Get<Marker>(), marker) << "NoAlloc bypasses the cache";
    EXPECT_EQ(asker->Get<Marker>(true), nullptr) << "and does not fill it";
    Settings().allocationEnabled = false;
    EXPECT_EQ(asker->Get<Marker>(), marker);
}

TEST_F(CachingLookups, LookupAfterNoAllocConsultsAndFillsTheCache) {
    auto* marker = holder->AddComponent<Marker>();
    EXPECT_EQ(asker->NoAlloc().Get<Marker>(), marker);
    EXPECT_EQ(asker->Get<Marker>(), marker);
    // The second marker proves that the cached entry decides: Get does not search again after the
    // first is destroyed, whereas Gets finds the survivor.
    holder->AddComponent<Marker>();
    Engine::DestroyImmediate(marker);
    EXPECT_EQ(asker->Get<Marker>(true), nullptr) << "the cached component is gone, and a gone one is none";
    EXPECT_EQ(asker->Gets<Marker>().size(), 1u);
}

TEST_F(CachingLookups, MissingRequiredComponentFailsAndTheOneShotSwitchesReset) {
    try {
        asker->Get<Marker>();
        ADD_FAILURE() << "no failure raised";
    } catch (const NotFoundError& e) {
        EXPECT_STREQ(e.what(), "Component was not found!");
    }
    // NoAlloc keeps this none out of the cache; otherwise the ChildrenGet after the marker is
    // added would still answer null.
    EXPECT_EQ(asker->NoAlloc().CanBeNull().ChildrenGet<Marker>(), nullptr);
    EXPECT_THROW(asker->ChildrenGet<Marker>(), NotFoundError) << "CanBeNull held for one lookup only";
    EXPECT_EQ(asker->CanBeNull().Find<Marker>(), nullptr);
    auto* marker = holder->AddComponent<Marker>();
    EXPECT_EQ(asker->ChildrenGet<Marker>(), marker) << "the failed lookup cached nothing";
    EXPECT_EQ(asker->Find<Marker>(true), nullptr) << "the none found with CanBeNull was cached";
}

}  // namespace
}  // namespace Zub::Testing
