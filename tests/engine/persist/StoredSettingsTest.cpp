/*
 * Checks the settings store, which keeps ints, floats and strings under string keys and returns
 * the caller's default when a key is missing or its value does not suit the getter. The fixture
 * gives each test a new database file, and the tests write through the setters and read through
 * the getters. Some destroy the store to reopen the file or to reach its table through RawDb. The
 * save store in the same file is used to show that keys and deletions stay on their own side.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/persist/Stores.h"
#include "tests/engine/persist/PersistTestSupport.h"

namespace {

using Engine::Stores;
using PersistTest::RawDb;
using PersistTest::TempDir;

class StoredSettingsTest : public ::testing::Test {
protected:
    // The folder comes first so that it exists before the database opens and outlasts it on
    // teardown. The settings reference must not be used after a test resets stores.
    TempDir dir;
    std::unique_ptr<Stores> stores = Stores::Open(dir / "thumbduel.db");
    Engine::StoredSettings& settings = stores->Settings();
};

TEST_F(StoredSettingsTest, RoundTripsEachType) {
    settings.SetInt("int", -12);
    settings.SetInt("max", INT_MAX);
    settings.SetInt("min", INT_MIN);
    settings.SetFloat("float", 0.1f);
    settings.SetFloat("inf", std::numeric_limits<float>::infinity());
    settings.SetString("string", "Thumb Duel");
    settings.SetString("empty", "");
    settings.SetString("nul", std::string("a\0b", 3));
    // These bytes are not valid UTF-8. Settings strings are kept as raw bytes, whereas the save
    // store refuses such text.
    settings.SetString("bytes", "\xff\xfe");

    EXPECT_EQ(settings.GetInt("int"), -12);
    EXPECT_EQ(settings.GetInt("max"), INT_MAX);
    EXPECT_EQ(settings.GetInt("min"), INT_MIN);
    EXPECT_EQ(settings.GetFloat("float"), 0.1f);
    EXPECT_EQ(settings.GetFloat("inf"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(settings.GetString("string"), "Thumb Duel");
    // An empty string that was stored is returned as it is, so the default "x" must not appear.
    EXPECT_EQ(settings.GetString("empty", "x"), "");
    EXPECT_EQ(settings.GetString("nul"), std::string("a\0b", 3));
    EXPECT_EQ(settings.GetString("bytes"), "\xff\xfe");
}

TEST_F(StoredSettingsTest, MissingKeysGiveTheDefault) {
    EXPECT_FALSE(settings.HasKey("missing"));
    EXPECT_EQ(settings.GetInt("missing"), 0);
    EXPECT_EQ(settings.GetFloat("missing"), 0.0f);
    EXPECT_EQ(settings.GetString("missing"), "");
    EXPECT_EQ(settings.GetInt("missing", 9), 9);
    EXPECT_EQ(settings.GetFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(settings.GetString("missing", "none"), "none");
}

TEST_F(StoredSettingsTest, IntsAndFloatsConvert) {
    settings.SetInt("int", 7);
    settings.SetFloat("float", 2.75f);
    settings.SetFloat("negative", -2.75f);
    settings.SetFloat("huge", 1e20f);
    settings.SetFloat("inf", -std::numeric_limits<float>::infinity());
    EXPECT_EQ(settings.GetFloat("int"), 7.0f);
    EXPECT_EQ(settings.GetInt("float"), 2);
    EXPECT_EQ(settings.GetInt("negative"), -2);
    EXPECT_EQ(settings.GetInt("huge", 5), 5);
    EXPECT_EQ(settings.GetInt("inf", 5), 5);
}

// SQLite turns a NaN bound as a double into NULL, so NaN needs care to come back as NaN and not as
// the default 1. The key still counts as present, while the int and string getters fall back to
// their defaults.
TEST_F(StoredSettingsTest, NaNReadsBackAsNaN) {
    settings.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(settings.HasKey("nan"));
    EXPECT_TRUE(std::isnan(settings.GetFloat("nan", 1)));
    EXPECT_EQ(settings.GetInt("nan", 3), 3);
    EXPECT_EQ(settings.GetString("nan", "d"), "d");
}

// Text that looks like a number stays text, and numbers are not formatted as text. GetInt on "12"
// therefore gives -1 and not 12.
TEST_F(StoredSettingsTest, StringsAndNumbersDoNotConvert) {
    settings.SetString("number", "12");
    settings.SetString("decimal", "1.5");
    settings.SetInt("int", 12);
    settings.SetFloat("float", 1.5f);
    EXPECT_EQ(settings.GetInt("number", -1), -1);
    EXPECT_EQ(settings.GetFloat("decimal", -1), -1.0f);
    EXPECT_EQ(settings.GetString("int", "d"), "d");
    EXPECT_EQ(settings.GetString("float", "d"), "d");
}

// A key holds one value of one type. Once "four" is stored, the int getter must give -1 and not
// the earlier 4.
TEST_F(StoredSettingsTest, ANewTypeReplacesTheOldOne) {
    settings.SetInt("k", 4);
    settings.SetString("k", "four");
    EXPECT_EQ(settings.GetInt("k", -1), -1);
    EXPECT_EQ(settings.GetString("k"), "four");
    settings.SetFloat("k", 4.5f);
    EXPECT_EQ(settings.GetFloat("k"), 4.5f);
    EXPECT_EQ(settings.GetString("k", "d"), "d");
}

TEST_F(StoredSettingsTest, DeleteKeyAndDeleteAll) {
    settings.SetInt("a", 1);
    settings.SetFloat("b", 2);
    settings.SetString("c", "3");
    // The same key in the save store must survive both deletions below.
    stores->Save().Save("a", 100);

    settings.DeleteKey("a");
    settings.DeleteKey("never there");
    EXPECT_FALSE(settings.HasKey("a"));
    EXPECT_EQ(settings.GetInt("a", -1), -1);
    EXPECT_TRUE(settings.HasKey("b"));

    settings.DeleteAll();
    EXPECT_FALSE(settings.HasKey("b"));
    EXPECT_FALSE(settings.HasKey("c"));
    EXPECT_EQ(stores->Save().Load("a", 0), 100);
}

TEST_F(StoredSettingsTest, ValuesSurviveCloseAndReopen) {
    settings.SetInt("volume", 80);
    settings.SetFloat("sensitivity", 0.35f);
    settings.SetString("language", "fr");
    stores.reset();

    auto reopened = Stores::Open(dir / "thumbduel.db");
    EXPECT_EQ(reopened->Settings().GetInt("volume"), 80);
    EXPECT_EQ(reopened->Settings().GetFloat("sensitivity"), 0.35f);
    EXPECT_EQ(reopened->Settings().GetString("language"), "fr");
}

TEST_F(StoredSettingsTest, AwkwardKeysAreStoredLiterally) {
    const std::vector<std::string> keys = {"",   "'",  "\"; DROP TABLE stored_settings; --",
                                           "%",  "_",  "a;b",
                                           "?1", ":k", std::string("x\0y", 3),
                                           "x",  "X",  "\xff"};
    // Values start at 1 because GetInt without a default gives 0 for a missing key. Storing the
    // bare index would let a lost first key pass unnoticed.
    for (size_t i = 0; i < keys.size(); ++i) settings.SetInt(keys[i], static_cast<int>(i) + 1);
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(settings.GetInt(keys[i]), static_cast<int>(i) + 1) << "key #" << i;
        EXPECT_FALSE(stores->Save().HasKey(keys[i])) << "key #" << i;
    }
    settings.DeleteKey("%");
    // Deleting "%" must act on that literal key and not as a pattern, so "x" is still there. That
    // leaves 11 of the 12 rows for the count below.
    EXPECT_FALSE(settings.HasKey("%"));
    EXPECT_TRUE(settings.HasKey("x"));
    stores.reset();

    RawDb raw(dir / "thumbduel.db");
    EXPECT_EQ(raw.Rows("SELECT count(*) FROM stored_settings"),
              std::vector<std::string>{std::to_string(keys.size() - 1)});
}

TEST_F(StoredSettingsTest, OtherValuesWrittenToTheFileGiveTheDefault) {
    // The store is closed while the rows are planted, and the raw connection closes at the end of
    // its scope, before the file is opened again.
    stores.reset();
    {
        RawDb raw(dir / "thumbduel.db");
        ASSERT_EQ(raw.Exec("INSERT INTO stored_settings VALUES ('blob', x'0102'), ('big', 9000000000)"),
                  SQLITE_OK);
    }
    stores = Stores::Open(dir / "thumbduel.db");
    EXPECT_EQ(stores->Settings().GetInt("blob", 4), 4);
    EXPECT_EQ(stores->Settings().GetFloat("blob", 4), 4.0f);
    EXPECT_EQ(stores->Settings().GetString("blob", "d"), "d");
    // 9000000000 is above INT_MAX, which is 2147483647, so the int getter gives the default and
    // does not wrap.
    EXPECT_EQ(stores->Settings().GetInt("big", 4), 4);
    // A float can hold this size but not this exact number. Both sides round to the nearest float,
    // 8999999488, so they compare equal.
    EXPECT_EQ(stores->Settings().GetFloat("big"), 9e9f);
}

}  // namespace
