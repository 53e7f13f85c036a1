/*
 * Tests the texts kept by name for a watch display, the version number that shows when they
 * changed, and their clearing at a new launch.
 */
#include <gtest/gtest.h>

#include "engine/platform/WatchValues.h"
#include "tests/support/EngineTest.h"

namespace Engine {
namespace {

class WatchValuesTest : public Testing::EngineTest {};

TEST_F(WatchValuesTest, KeepsTheLatestTextPerNameAndStartsEmptyInEveryLaunch) {
    unsigned long v0 = WatchValues::Version();
    WatchValues::Set("Idle", 0.016f);
    WatchValues::Set("Run", "fast");
    WatchValues::Set("Idle", 0.033f);
    // The second Set replaced 0.016, and the float is stored as its short text.
    EXPECT_EQ(WatchValues::Get("Idle"), "0.033");
    EXPECT_EQ(WatchValues::All().size(), 2u);
    EXPECT_EQ(WatchValues::All().begin()->first, "Idle");
    unsigned long v1 = WatchValues::Version();
    EXPECT_GT(v1, v0);
    // The same text again changes nothing a display would redraw for.
    WatchValues::Set("Run", "fast");
    EXPECT_EQ(WatchValues::Version(), v1);
    WatchValues::Remove("Run");
    EXPECT_FALSE(WatchValues::Has("Run"));
    // A missing name reads as empty text, so Has is needed to tell it from a stored empty one.
    EXPECT_EQ(WatchValues::Get("Run"), "");
    Restart();
    EXPECT_TRUE(WatchValues::All().empty());
}

}  // namespace
}  // namespace Engine
