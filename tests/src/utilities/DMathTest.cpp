/*
 * Checks the number, list and vector helpers, and how the random generator is seeded at launch.
 * The helpers are tested by tables of input and result, or for random draws by many repetitions
 * whose shares must come near the expected ones. Numbers seeds the generator with a fixed value
 * before each test, so these shares are the same on each run. Seeding works on whole launches
 * instead: it stores a counter, restarts the app, loads a scene and compares the generator's state
 * with one seeded by a known number.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

#include "engine/math/Random.h"
#include "src/utilities/DMath.h"
#include "src/utilities/EnumerableSugar.h"
#include "src/utilities/MathSugar.h"
#include "src/utilities/VantorSugar.h"
#include "src/utilities/Vector3ClassSugar.h"
#include "tests/support/EngineTest.h"

namespace Zub::Testing {
namespace {

using Utilities::DMath;
using Utilities::EnumerableSugar;
using Utilities::MathSugar;

class Numbers : public Engine::Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Engine::Random::InitState(12345);
    }
};

// The bounds as passed, which may come in either order, and for each possible result its expected
// share of the draws.
struct Draw {
    int min, max;
    std::map<int, double> share;
};

// The integer draw rounds a real draw halves-to-even, so the two ends come out half as often.
TEST_F(Numbers, IntegerDrawsWeightTheEndsByHalf) {
    const std::vector<Draw> cases = {
        {3, 3, {{3, 1.0}}},
        {0, 1, {{0, 0.5}, {1, 0.5}}},
        {0, 2, {{0, 0.25}, {1, 0.5}, {2, 0.25}}},
        {2, 0, {{0, 0.25}, {1, 0.5}, {2, 0.25}}},
        {-1, 1, {{-1, 0.25}, {0, 0.5}, {1, 0.25}}},
        {0, 3, {{0, 1.0 / 6}, {1, 1.0 / 3}, {2, 1.0 / 3}, {3, 1.0 / 6}}},
    };
    // For 0 to 2, a real draw below 0.5 gives 0, one between 0.5 and 1.5 gives 1 and the rest
    // gives 2, hence 1/4, 1/2, 1/4. With 60000 draws the chance spread of a share is about 0.002,
    // well inside the tolerance of 0.01.
    const int n = 60000;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
        std::map<int, int> counts;
        for (int i = 0; i < n; ++i) ++counts[DMath::Random(c.min, c.max)];
        // Compared before the loop, because reading counts[value] adds a missing key and would
        // change the size.
        EXPECT_EQ(counts.size(), c.share.size()) << "no value outside the range";
        for (const auto& [value, share] : c.share)
            EXPECT_NEAR(counts[value] / double(n), share, 0.01) << value;
    }
}

TEST_F(Numbers, RangeDrawsCutTheirBoundsTowardsZero) {
    std::map<int, int> counts;
    // -0.9 is cut to 0 and 2.7 to 2. Rounding would have given -1 and 3. The map is sorted, so its
    // first and last keys are the smallest and largest number drawn.
    for (int i = 0; i < 3000; ++i) ++counts[DMath::RandomInt({-0.9f, 2.7f})];
    EXPECT_EQ(counts.begin()->first, 0);
    EXPECT_EQ(counts.rbegin()->first, 2);
    for (int i = 0; i < 200; ++i) {
        float f = DMath::RandomFloat({2, 5});
        EXPECT_TRUE(f >= 2 && f <= 5);
        EXPECT_LE(std::fabs(DMath::RandomByAmplitude(0.5f)), 0.5f);
        // With false as the last argument the box begins at the origin and runs up to the given
        // sizes, so no coordinate is negative.
        Engine::Vector3 p = DMath::RandomPointInsideBox(1, 2, 3, false);
        EXPECT_TRUE(p.x >= 0 && p.x <= 1 && p.y >= 0 && p.y <= 2 && p.z >= 0 && p.z <= 3);
        EXPECT_EQ(DMath::RandomPointInsideBox2D(4).z, 0.0f);
        EXPECT_EQ(std::abs(DMath::RandomSign()), 1);
    }
}

struct Rounding {
    float value;
    int rounded;
};

TEST_F(Numbers, RoundGoesHalvesToTheEvenNeighbour) {
    for (const Rounding& c :
         {Rounding{2.5f, 2}, Rounding{3.5f, 4}, Rounding{-2.5f, -2}, Rounding{-3.5f, -4}, Rounding{10.5f, 10},
          Rounding{0.49f, 0}, Rounding{-0.51f, -1}, Rounding{7, 7}}) {
        EXPECT_EQ(DMath::Round(c.value), c.rounded) << c.value;
    }
}

// The angle is the turn from p1 to p2 as seen from o.
struct AngleCase {
    Engine::Vector2 p1, p2, o;
    float degrees;
};

// From (0, 1) to (1, 0) is a quarter turn clockwise, which counts as 270. In the last two cases of
// the table p1 lies on o and has no direction, and the result is 0.
TEST_F(Numbers, Angle360IsCounterClockwiseInZeroTo360) {
    const std::vector<AngleCase> cases = {
        {{0, 1}, {1, 0}, {0, 0}, 270}, {{1, 0}, {0, 1}, {0, 0}, 90}, {{1, 0}, {-1, 0}, {0, 0}, 180},
        {{1, 0}, {2, 0}, {0, 0}, 0},   {{2, 1}, {1, 2}, {1, 1}, 90}, {{0, 0}, {1, 0}, {0, 0}, 0},
        {{1, 1}, {1, 2}, {1, 1}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(MathSugar::Angle360(c.p1, c.p2, c.o), c.degrees, 1e-4f)
            << "(" << c.p1.x << "," << c.p1.y << ") to (" << c.p2.x << "," << c.p2.y << ")";
    }
    // The turn is a tiny step clockwise, about -0.000006 degrees. Adding 360 to it in float rounds
    // to exactly 360, which lies outside the range, so the result has to be kept below 360
    // separately.
    float justBelow = MathSugar::Angle360({1, 0}, {1, -1e-7f});
    EXPECT_GE(justBelow, 0.0f);
    EXPECT_LT(justBelow, 360.0f);
}

TEST_F(Numbers, RandomElementAndEmptinessChecks) {
    std::vector<int> one = {42};
    EXPECT_EQ(EnumerableSugar::GetRandomElement(one), 42);
    EXPECT_FALSE(EnumerableSugar::IsNullOrEmpty(std::vector<int>{0})) << "a zero is not a none";

    Engine::Testing::EngineTest* someObject = nullptr;
    // A list of pointers counts as empty when its first entry is null, whatever follows; the valid
    // second entry here does not help. A number 0 in first place is an ordinary element.
    std::vector<Engine::Testing::EngineTest*> startsWithNone = {someObject, this};
    const std::vector<int>* missing = nullptr;
    EXPECT_TRUE(EnumerableSugar::IsNullOrEmpty(missing));
    EXPECT_TRUE(EnumerableSugar::IsNullOrEmpty(startsWithNone));
    try {
        EnumerableSugar::GetRandomElement(startsWithNone);
        ADD_FAILURE() << "no failure raised";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "You trying to get random element from null or empty list!");
    }
    // A fixed array goes through its own version of the function, recognisable by the word "array"
    // instead of "list" in the message.
    std::array<int, 0> none{};
    try {
        EnumerableSugar::GetRandomElement(none);
        ADD_FAILURE() << "no failure raised";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "You trying to get random element from null or empty array!");
    }

    std::vector<int> three = {1, 2, 3};
    std::map<int, int> counts;
    for (int i = 0; i < 8000; ++i) ++counts[EnumerableSugar::GetRandomElement(three)];
    // The index is consistent with the integer draw from 0 to 2, whose ends come half as often:
    // 1/4, 1/2, 1/4.
    EXPECT_NEAR(counts[2] / 8000.0, 0.5, 0.02) << "the middle element is twice as likely as each end";
}

TEST_F(Numbers, ShuffleIsAPermutationThatLeavesTheInputAlone) {
    const std::vector<int> input = {1, 2, 3, 4, 5, 6, 7, 8};
    std::map<int, int> firstPlace;
    for (int i = 0; i < 4000; ++i) {
        std::vector<int> shuffled = EnumerableSugar::Shuffle(input);
        std::vector<int> sorted = shuffled;
        std::sort(sorted.begin(), sorted.end());
        // Equal to the input after sorting means that nothing was lost, doubled or added.
        // Asserted, so that a wrong shuffle ends the test at once and not 4000 times over.
        ASSERT_EQ(sorted, input);
        ++firstPlace[shuffled[0]];
    }
    // Each value should come first in 1/8 of the shuffles, the first and last included, unlike the
    // halved ends of a random element.
    for (int v : input) EXPECT_NEAR(firstPlace[v] / 4000.0, 1.0 / 8, 0.03) << v;
    EXPECT_EQ(input, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    // The null entry ahead of the match must be passed over without being read as text, and it
    // still counts as a place: "c" is at 2.
    EXPECT_EQ(EnumerableSugar::IndexOf(std::vector<const char*>{nullptr, "b", "c"}, std::string_view("c")),
              2);
}

TEST_F(Numbers, ClosestTakesTheEarlierOfTwoAtTheSameDistance) {
    Engine::Scene& s = NewScene();
    auto* a = &s.CreateObject("A")->GetTransform();
    auto* b = &s.CreateObject("B")->GetTransform();
    auto* c = &s.CreateObject("C")->GetTransform();
    a->SetPosition({2, 0, 0});
    b->SetPosition({-2, 0, 0});
    c->SetPosition({5, 0, 0});
    // a and b are both 2 away from the origin, so the order in the list decides, as the swapped
    // list below shows. Null entries are skipped, and an empty list gives null.
    EXPECT_EQ(MathSugar::Closest(Engine::Vector3{}, std::vector<Engine::Transform*>{nullptr, a, b, c}), a);
    EXPECT_EQ(MathSugar::Closest(Engine::Vector3{}, std::vector<Engine::Transform*>{b, a}), b);
    EXPECT_EQ(MathSugar::Closest(Engine::Vector3{}, std::vector<Engine::Transform*>{}), nullptr);
    EXPECT_EQ(MathSugar::Average({}), Engine::Vector3{});
}

TEST_F(Numbers, CoordinateProxyWritesBackOnlyItsCoordinate) {
    Engine::Scene& s = NewScene();
    Engine::Transform* t = &s.CreateObject("T")->GetTransform();
    t->SetPosition({1, 2, 3});
    // The proxy writes through to the transform: only y changes, while x and z keep their values.
    Utilities::Vector3ClassSugar::Position(t).SetY(9);
    EXPECT_EQ(t->Position(), Engine::Vector3(1, 9, 3));
    EXPECT_EQ(Utilities::Vector3ClassSugar::LocalPosition(t).z(), 3.0f);
    try {
        Utilities::Vector3ClassSugar::Euler(nullptr);
        ADD_FAILURE() << "no failure raised";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Missing reference: target");
    }
}

TEST_F(Numbers, DoubleLerpAndAngleBetween360) {
    using Utilities::VantorSugar;
    // 5 is halfway through 0 to 10 and gives 150. -5 lies below the range and is held at its
    // start, 100. A range from 2 to 2 has no width to divide by and also gives the start of the
    // output.
    EXPECT_FLOAT_EQ(VantorSugar::DoubleLerp(5, {0, 10}, {100, 200}), 150);
    EXPECT_FLOAT_EQ(VantorSugar::DoubleLerp(-5, {0, 10}, {100, 200}), 100);
    EXPECT_FLOAT_EQ(VantorSugar::DoubleLerp(3, {2, 2}, {100, 200}), 100) << "an empty input range";
    EXPECT_NEAR(VantorSugar::AngleBetween360(Engine::Vector3{}, Engine::Vector3{1, 0, 0}), 90, 1e-3f);
    // Pointing along negative x gives 270 and not -90, so the result stays in the range from 0
    // upwards.
    EXPECT_NEAR(VantorSugar::AngleBetween360(Engine::Vector3{}, Engine::Vector3{-1, 0, 0}), 270, 1e-3f);
    EXPECT_THROW(VantorSugar::AngleBetween360(nullptr, nullptr), std::invalid_argument);
}

// The generator is seeded once per launch, right after the first scene load, from the launch
// counter "_seed" read before it is counted up.
class Seeding : public Engine::Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The launch counter has to survive Restart, hence stores kept in files.
        UseFileStores();
        WriteAsset("scenes/Level.json", R"({"objects": []})");
        WriteAsset("build.json", R"({"scenes": ["scenes/Level.json"]})");
    }
    // Finds the state that a seed produces and puts the generator back as it was, so the
    // comparison does not disturb what is being compared.
    static Engine::Random::State StateSeededWith(uint32_t seed) {
        Engine::Random::State keep = Engine::Random::GetState();
        Engine::Random::InitState(seed);
        Engine::Random::State seeded = Engine::Random::GetState();
        Engine::Random::SetState(keep);
        return seeded;
    }
};

struct Launch {
    int storedBefore;   // -1: the key is absent
    float frameBefore;  // 0: the scene loads before any frame
    uint32_t seed;
    int storedAfter;
};

TEST_F(Seeding, EachLaunchSeedsFromTheCountAndCountsItself) {
    // The seed is the frame time in milliseconds times the stored count, cut to a whole number. A
    // missing count acts as 0, so the first launch gets 0 whatever its frame time is.
    const std::vector<Launch> cases = {
        {-1, 0, 0, 1},        // first launch: always 0
        {1, 0, 20, 2},        // before any frame the fixed step (0.02 s) stands for the frame
        {4, 0.05f, 200, 5},   // 0.05 s × 1000 × 4
        {3, 0.0333f, 99, 4},  // the whole-number part: 99.9 gives 99
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stored " << c.storedBefore << ", frame " << c.frameBefore);
        // The key is removed first so that the count left by the previous case cannot leak into a
        // case that needs it absent.
        app->Save().Delete("_seed");
        if (c.storedBefore >= 0) app->Save().Save("_seed", c.storedBefore);
        Restart();
        // Runs before the scene load, because the length of the last frame at that point goes into
        // the seed.
        if (c.frameBefore > 0) Frame(c.frameBefore);
        app->LoadSceneNow("Level");
        EXPECT_EQ(Engine::Random::GetState(), StateSeededWith(c.seed));
        EXPECT_EQ(app->Save().Load("_seed", -1), c.storedAfter);
        EXPECT_EQ(DMath::Seed().Value(), c.storedAfter);
    }
}

TEST_F(Seeding, OnlyTheFirstSceneLoadOfALaunchSeeds) {
    app->LoadSceneNow("Level");
    app->LoadSceneNow("Level");
    Restart();
    app->LoadSceneNow("Level");
    // The first launch left the count at 1, so the second is seeded with 20 x 1 = 20. Had the
    // extra load before the restart counted too, the count would be 2 and the seed 40.
    EXPECT_EQ(Engine::Random::GetState(), StateSeededWith(20));
    app->LoadSceneNow("Level");
    EXPECT_EQ(app->Save().Load("_seed", -1), 2) << "two launches, two counts";
}

}  // namespace
}  // namespace Zub::Testing
