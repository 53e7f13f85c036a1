/*
 * Exercises two kinds of observable value: one held in memory, which a getter may fill on first
 * use, and one tied to a key in the game's save store. The tests write with SetValue, record what
 * the Changed event delivers, and compare that with what Value and the store then return. The
 * in-memory cases build their values directly, while the store cases need the engine fixture,
 * whose app owns the store.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "src/progression/DataContainer.h"
#include "src/progression/TrackableValue.h"
#include "tests/support/EngineTest.h"

namespace Zub::Testing {
namespace {

using Databases::DataContainer;
using Databases::TrackableValue;

template <class T>
struct Heard {
    std::vector<T> values;
    explicit Heard(Engine::Event<T>& e) {
        // The handler keeps a pointer to this recorder, so the recorder must stay where it was
        // built and outlive later changes of the value.
        e.Subscribe([this](T v) { values.push_back(v); });
    }
};

TEST(TrackableValue, FirstGetRunsOnceAndSetsTheValueChangesAreComparedWith) {
    int fetches = 0;
    TrackableValue<float> v(0, [&] {
        ++fetches;
        return 120.0f;
    });
    Heard<float> heard(v.Changed);
    EXPECT_EQ(v.Value(), 120);
    EXPECT_EQ(v.Value(), 120);
    EXPECT_EQ(fetches, 1);
    v.SetValue(120);
    EXPECT_TRUE(heard.values.empty());
    v.SetValue(121);
    EXPECT_EQ(heard.values, (std::vector<float>{121}));
}

TEST(TrackableValue, WriteBeforeAnyReadAlsoFetchesFirst) {
    TrackableValue<int> v(0, [] { return 7; });
    Heard<int> heard(v.Changed);
    // The getter's 7 is fetched before the comparison, so this write is no change. Compared with
    // the constructor's 0 instead, it would be heard as 7 here.
    v.SetValue(7);
    v.SetValue(7);
    v.SetValue(0);
    EXPECT_EQ(heard.values, (std::vector<int>{0}));
}

TEST(TrackableValue, FailingSubscriberReachesTheWriterAfterTheValueIsKept) {
    TrackableValue<int> v(1);
    v.Changed.Subscribe([](int) { throw std::runtime_error("label failed"); });
    // The value is kept before the event is raised, so the exception reaches the writer with 2
    // already in place.
    EXPECT_THROW(v.SetValue(2), std::runtime_error);
    EXPECT_EQ(v.Value(), 2);
}

class Containers : public Engine::Testing::EngineTest {
protected:
    Engine::SaveStore& Store() { return app->Save(); }
};

// The change test compares with the last value written through the container (starting at the
// default), not with what the store holds.
TEST_F(Containers, ChangesAreJudgedAgainstTheLastWriteNotTheStore) {
    Store().Save("Coins", 5);
    DataContainer<int> c("Coins", 0);
    Heard<int> heard(c.Changed);
    EXPECT_EQ(c.Value(), 5);
    c.SetValue(0);
    EXPECT_EQ(Store().Load("Coins", -1), 0) << "saved even though nothing changed";
    EXPECT_TRUE(heard.values.empty());
    // The last write was 0, so 5 counts as a change, although the first read had already returned
    // 5.
    c.SetValue(5);
    EXPECT_EQ(Store().Load("Coins", -1), 5);
    EXPECT_EQ(heard.values, (std::vector<int>{5}));
    c.SetValue(5);
    EXPECT_EQ(heard.values.size(), 1u);
}

TEST_F(Containers, ClearDeletesTheKeySoReadsGiveTheDefault) {
    DataContainer<bool> c("IsLastLevelWin", true);
    c.SetValue(false);
    EXPECT_FALSE(c.Value());
    c.Clear();
    EXPECT_FALSE(Store().HasKey("IsLastLevelWin"));
    EXPECT_TRUE(c.Value());
}

TEST_F(Containers, TwoContainersOnOneKeySeeEachOthersWrites) {
    DataContainer<int> a("PassedLevels", 0);
    DataContainer<int> b("PassedLevels", 0);
    a.SetValue(3);
    EXPECT_EQ(b.Value(), 3);
    b.SetValue(4);
    EXPECT_EQ(a.Value(), 4);
}

TEST_F(Containers, WithoutAlwaysLoadAndSaveTheValueLivesInMemoryUntilSaved) {
    Store().Save("Level", 2);
    DataContainer<int> c("Level", 1, false, false);
    EXPECT_EQ(c.Value(), 2) << "the first read loads";
    Store().Save("Level", 9);
    EXPECT_EQ(c.Value(), 2) << "later reads come from memory";
    c.SetValue(3);
    EXPECT_EQ(Store().Load("Level", -1), 9) << "no save on write";
    c.Save();
    EXPECT_EQ(Store().Load("Level", -1), 3);
    // Loading after the save reads back 3, the value the save put over the store's 9.
    c.Load();
    EXPECT_EQ(c.Value(), 3);
}

TEST_F(Containers, FailingSubscriberStopsTheSave) {
    DataContainer<int> c("Reloads", 0);
    c.Changed.Subscribe([](int) { throw std::runtime_error("observer failed"); });
    // Subscribers run before the store is written, so a throwing one leaves the key absent.
    EXPECT_THROW(c.SetValue(1), std::runtime_error);
    EXPECT_FALSE(Store().HasKey("Reloads"));
}

}  // namespace
}  // namespace Zub::Testing
