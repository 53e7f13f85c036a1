/*
 * Checks what the save store gives back for numbers, text, containers and records, and when it
 * falls back to the caller's default. Most tests write through the fixture's save reference and
 * read back with a default unlike the stored value, so that a fallback cannot pass for a
 * successful read. Tests that need contents the store would not write itself close it, edit the
 * rows through RawDb and open it again. Others cover deletion, reopening, keys and values that
 * look like SQL, and stores held only in memory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/persist/Stores.h"
#include "tests/engine/persist/PersistTestSupport.h"

namespace {

using Engine::Stores;
using PersistTest::RawDb;
using PersistTest::TempDir;

// A record with a string, a number and a list, used to store a user-defined type. The defaulted
// comparison covers all three fields, so losing any of them in a round trip fails a test.
struct Loadout {
    std::string name;
    int level = 0;
    std::vector<float> grip;
    bool operator==(const Loadout&) const = default;
};
// Generates the JSON conversions in the same namespace as Loadout, where the JSON library finds
// them by argument-dependent lookup. A field missing from this list would not be stored.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Loadout, name, level, grip)

struct Profile {
    Loadout current;
    std::map<std::string, int> wins;
    bool operator==(const Profile&) const = default;
};
// Profile contains a Loadout, so storing one also runs the conversions generated above for the
// nested record.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Profile, current, wins)

class SaveStoreTest : public ::testing::Test {
protected:
    TempDir dir;
    // Members are built in the order declared and destroyed in reverse, so the directory exists
    // before the database is opened and the stores are closed before it goes.
    std::unique_ptr<Stores> stores = Stores::Open(dir / "thumbduel.db");
    // Refers into the object that stores owns, so it dangles after stores.reset(). Tests that
    // close the stores must call Save() on the reopened ones instead.
    Engine::SaveStore& save = stores->Save();
};

TEST_F(SaveStoreTest, RoundTripsNumbers) {
    save.Save("int", 42);
    save.Save("negative", -7);
    save.Save("intMax", INT_MAX);
    save.Save("intMin", INT_MIN);
    save.Save("int64", std::int64_t{-9'000'000'000'000'000'000});
    // Larger than the greatest signed 64-bit value, about 9.22e18, so it survives only if unsigned
    // numbers keep their own range.
    save.Save("uint64", std::uint64_t{18'000'000'000'000'000'000u});
    save.Save("float", 0.1f);
    save.Save("double", 0.1);
    // The smallest positive double, about 4.9e-324. Any loss of digits on the way to text and back
    // could turn it into zero.
    save.Save("tiny", std::numeric_limits<double>::denorm_min());
    save.Save("big", std::numeric_limits<float>::max());

    EXPECT_EQ(save.Load("int", 0), 42);
    EXPECT_EQ(save.Load("negative", 0), -7);
    EXPECT_EQ(save.Load("intMax", 0), INT_MAX);
    EXPECT_EQ(save.Load("intMin", 0), INT_MIN);
    EXPECT_EQ(save.Load("int64", std::int64_t{0}), std::int64_t{-9'000'000'000'000'000'000});
    EXPECT_EQ(save.Load("uint64", std::uint64_t{0}), std::uint64_t{18'000'000'000'000'000'000u});
    EXPECT_EQ(save.Load("float", 0.0f), 0.1f);
    EXPECT_EQ(save.Load("double", 0.0), 0.1);
    EXPECT_EQ(save.Load("tiny", 0.0), std::numeric_limits<double>::denorm_min());
    EXPECT_EQ(save.Load("big", 0.0f), std::numeric_limits<float>::max());
}

TEST_F(SaveStoreTest, RoundTripsFloatsJsonCannotSpell) {
    save.Save("nan", std::numeric_limits<float>::quiet_NaN());
    save.Save("inf", std::numeric_limits<double>::infinity());
    save.Save("-inf", -std::numeric_limits<float>::infinity());
    // NaN is unequal even to itself, so isnan is needed here. The default of 1.0 would fail the
    // check.
    EXPECT_TRUE(std::isnan(save.Load("nan", 1.0f)));
    EXPECT_EQ(save.Load("inf", 1.0), std::numeric_limits<double>::infinity());
    EXPECT_EQ(save.Load("-inf", 1.0f), -std::numeric_limits<float>::infinity());
    // They are still not numbers to anything else.
    EXPECT_EQ(save.Load("inf", 5), 5);
    // However infinity is stored, that form must not show when the value is asked for as text.
    EXPECT_EQ(save.Load<std::string>("inf", "d"), "d");
}

TEST_F(SaveStoreTest, RoundTripsBoolsAndStrings) {
    save.Save("yes", true);
    save.Save("no", false);
    save.Save("text", std::string("Thumb \"Duel\"\n\t\\"));
    save.Save("literal", "plain");
    save.Save("empty", std::string());
    // UTF-8 sequences of four, two and three bytes.
    save.Save("unicode", std::string("\xF0\x9F\x91\x8D \xC3\xA9t\xC3\xA9 \xE6\x8C\x87"));
    // The explicit length keeps the zero byte and the letter after it. Built from the literal
    // alone, the string would end after "a".
    save.Save("nul", std::string("a\0b", 3));

    // Both bools are read with the opposite default, so a missing value would show.
    EXPECT_TRUE(save.Load("yes", false));
    EXPECT_FALSE(save.Load("no", true));
    EXPECT_EQ(save.Load("text", ""), "Thumb \"Duel\"\n\t\\");
    EXPECT_EQ(save.Load("literal", ""), "plain");
    EXPECT_EQ(save.Load("empty", "x"), "");
    EXPECT_EQ(save.Load("unicode", ""), "\xF0\x9F\x91\x8D \xC3\xA9t\xC3\xA9 \xE6\x8C\x87");
    EXPECT_EQ(save.Load("nul", ""), std::string("a\0b", 3));
}

TEST_F(SaveStoreTest, RoundTripsContainersAndRecords) {
    const std::vector<int> levels{3, 1, 4, 1, 5};
    const std::vector<std::string> names{"left", "", "right'; --"};
    const std::map<std::string, double> best{{"arena", 1.5}, {"beach", 2.25}};
    const Profile profile{{"Grip", 7, {0.5f, 1.25f}}, {{"easy", 3}, {"hard", 1}}};
    save.Save("levels", levels);
    save.Save("names", names);
    save.Save("best", best);
    save.Save("profile", profile);
    save.Save("noLevels", std::vector<int>{});

    EXPECT_EQ(save.Load("levels", std::vector<int>{}), levels);
    EXPECT_EQ(save.Load("names", std::vector<std::string>{}), names);
    EXPECT_EQ(save.Load("best", std::map<std::string, double>{}), best);
    EXPECT_EQ(save.Load("profile", Profile{}), profile);
    // The default is not empty, which tells a stored empty list from a missing one.
    EXPECT_EQ(save.Load("noLevels", std::vector<int>{9}), std::vector<int>{});
}

TEST_F(SaveStoreTest, ConvenienceCallsShareTheStore) {
    save.SaveInt("i", 5);
    save.SaveFloat("f", 2.5f);
    save.SaveBool("b", true);
    save.SaveString("s", "str");
    EXPECT_EQ(save.LoadInt("i"), 5);
    EXPECT_EQ(save.LoadFloat("f"), 2.5f);
    EXPECT_TRUE(save.LoadBool("b"));
    EXPECT_EQ(save.LoadString("s"), "str");
    // Read through the general Load, so SaveInt is shown to write the same kind of entry under the
    // same key. The calls below show that without a default a missing key gives zero, false or an
    // empty string.
    EXPECT_EQ(save.Load("i", 0), 5);
    EXPECT_EQ(save.LoadInt("missing"), 0);
    EXPECT_EQ(save.LoadFloat("missing"), 0.0f);
    EXPECT_FALSE(save.LoadBool("missing"));
    EXPECT_EQ(save.LoadString("missing"), "");
    EXPECT_EQ(save.LoadInt("missing", -1), -1);
}

TEST_F(SaveStoreTest, MissingKeysGiveTheDefault) {
    EXPECT_FALSE(save.HasKey("missing"));
    EXPECT_EQ(save.Load("missing", 17), 17);
    EXPECT_EQ(save.Load("missing", 1.5f), 1.5f);
    EXPECT_TRUE(save.Load("missing", true));
    EXPECT_EQ(save.Load("missing", "fallback"), "fallback");
    EXPECT_EQ(save.Load("missing", std::vector<int>{1, 2}), (std::vector<int>{1, 2}));
    EXPECT_EQ(save.Load("missing", Loadout{"d", 1, {}}), (Loadout{"d", 1, {}}));
}

TEST_F(SaveStoreTest, WrongTypesGiveTheDefault) {
    save.Save("string", std::string("12"));
    save.Save("int", 12);
    save.Save("bool", true);
    save.Save("list", std::vector<int>{1, 2});
    save.Save("record", Loadout{"x", 2, {1}});

    // Text that spells a number is still text: "12" is not parsed into 12.
    EXPECT_EQ(save.Load("string", 5), 5);
    EXPECT_EQ(save.Load("string", 5.0f), 5.0f);
    EXPECT_FALSE(save.Load("string", false));
    EXPECT_EQ(save.Load("int", "d"), "d");
    // Numbers and bools do not stand in for each other either way: 12 is not read as true here,
    // nor true as 1 below.
    EXPECT_FALSE(save.Load("int", false));
    EXPECT_EQ(save.Load("bool", 5), 5);
    EXPECT_EQ(save.Load("bool", 0.5), 0.5);
    EXPECT_EQ(save.Load("list", 5), 5);
    // The elements count too. The stored value is a list, but its numbers are not strings, so the
    // whole default comes back and not a partly filled list.
    EXPECT_EQ(save.Load("list", std::vector<std::string>{"d"}), std::vector<std::string>{"d"});
    EXPECT_EQ(save.Load("int", std::vector<int>{7}), std::vector<int>{7});
    EXPECT_EQ(save.Load("int", Loadout{"d", 0, {}}), (Loadout{"d", 0, {}}));
    EXPECT_EQ(save.Load("record", 3), 3);
    EXPECT_EQ(save.Load("list", Loadout{"d", 0, {}}), (Loadout{"d", 0, {}}));
}

TEST_F(SaveStoreTest, NumbersConvertOnlyWhenTheyFit) {
    save.Save("int", 7);
    save.Save("float", 2.75f);
    save.Save("negativeFloat", -2.75);
    save.Save("huge", std::int64_t{1} << 40);
    save.Save("hugeFloat", 1e20);
    save.Save("minusOne", -1);

    EXPECT_EQ(save.Load("int", 0.0f), 7.0f);
    // The fraction is cut off towards zero, so 2.75 gives 2 and -2.75 gives -2, where rounding
    // down would give -3.
    EXPECT_EQ(save.Load("float", 0), 2);
    EXPECT_EQ(save.Load("negativeFloat", 0), -2);
    // 2 to the power 40 is 1099511627776, far above INT_MAX, so an int gets the default while a
    // 64-bit read below gets the number.
    EXPECT_EQ(save.Load("huge", 5), 5);
    EXPECT_EQ(save.Load("huge", std::int64_t{0}), std::int64_t{1} << 40);
    EXPECT_EQ(save.Load("hugeFloat", 5), 5);
    EXPECT_EQ(save.Load("hugeFloat", std::int64_t{5}), std::int64_t{5});
    // A plain cast would wrap -1 round to 4294967295.
    EXPECT_EQ(save.Load("minusOne", 3u), 3u);
    // The low eight bits of this number are all zero, so a plain cast would give 0. The 9 proves
    // that the range was checked.
    EXPECT_EQ(save.Load<std::uint8_t>("huge", 9), 9);
}

TEST_F(SaveStoreTest, ValueOfAnotherTypeReplacesTheOldOne) {
    save.Save("k", 1);
    save.Save("k", std::string("one"));
    EXPECT_EQ(save.Load("k", "d"), "one");
    // Neither the text nor the 1 it replaced may come back as a number.
    EXPECT_EQ(save.Load("k", 0), 0);
    save.Save("k", 2.5);
    EXPECT_EQ(save.Load("k", 0.0), 2.5);
}

TEST_F(SaveStoreTest, TextThatIsNotJsonGivesTheDefault) {
    save.Save("k", 1);
    // Closes the store so that the rows can be changed from outside and the reopened store has to
    // read them from the file.
    stores.reset();
    {
        RawDb raw(dir / "thumbduel.db");
        ASSERT_EQ(raw.Exec("UPDATE save_store SET value = '{not json' WHERE key = 'k'"), SQLITE_OK);
        // Puts raw bytes in the value column where the store would keep JSON text.
        ASSERT_EQ(raw.Exec("INSERT INTO save_store VALUES ('blob', x'00ff')"), SQLITE_OK);
    }
    stores = Stores::Open(dir / "thumbduel.db");
    // HasKey reports that the row exists, even though its value cannot be read and Load gives the
    // default.
    EXPECT_TRUE(stores->Save().HasKey("k"));
    EXPECT_EQ(stores->Save().Load("k", 4), 4);
    EXPECT_EQ(stores->Save().Load("blob", 4), 4);
}

// An exact load reads a stored value the way an asset file's field would be read: what the store
// never writes (spaces around a number, a fraction for a whole number) is set aside, not rounded.
TEST_F(SaveStoreTest, AnExactLoadSetsAsideWhatIsNotExactlyOfItsType) {
    // One stored text, the result of an exact load with -1 as default, and a part of the message
    // expected on stderr. No readable case yields -1, so the default cannot be confused with a
    // value.
    struct Case {
        const char* text;
        int expected;
        const char* line;  // nullptr: read without a word
    };
    const std::vector<Case> cases = {
        {" 4", -1, "\"k\" holds \" 4\", with spaces around the value"},
        {"4\n", -1, "with spaces around the value"},
        {"4.7", -1, "\"k\" holds 4.7, not a whole number from -2147483648 to 2147483647"},
        {"\"4\"", -1, "\"k\" holds \"4\", not a whole number"},
        {"null", -1, "\"k\" holds null"},
        {"1e300", -1, "\"k\" holds 1e+300"},
        {"4.0", 4, nullptr},
        {"-12", -12, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        stores.reset();
        {
            RawDb raw(dir / "thumbduel.db");
            // The text is spliced straight into the SQL, so a case must not contain a single
            // quote.
            ASSERT_EQ(raw.Exec("DELETE FROM save_store; INSERT INTO save_store VALUES ('k', '" +
                               std::string(c.text) + "')"),
                      SQLITE_OK);
        }
        stores = Stores::Open(dir / "thumbduel.db");
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(stores->Save().LoadExact("k", -1), c.expected);
        // The first read has already put the entry aside, so this one finds no key and returns the
        // default without another message. A readable value is simply read twice.
        EXPECT_EQ(stores->Save().LoadExact("k", -1), c.expected);  // one line, not one per read
        const std::string err = ::testing::internal::GetCapturedStderr();
        if (c.line) {
            EXPECT_NE(err.find(c.line), std::string::npos) << err;
            // Counts line breaks, so the message must not print the one in the "4\n" case as it
            // stands, or the count would be two.
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
            // Unlike Load, which leaves an unreadable row in place, an exact load takes it out of
            // the save store.
            EXPECT_FALSE(stores->Save().HasKey("k"));
        } else {
            EXPECT_EQ(err, "");
        }
    }
}

TEST_F(SaveStoreTest, TextThatIsNotUtf8IsRefused) {
    EXPECT_THROW(save.Save("k", std::string("\xff\xfe")), std::invalid_argument);
    // The refusal comes before anything is stored, so no half-written key remains.
    EXPECT_FALSE(save.HasKey("k"));
}

TEST_F(SaveStoreTest, DeleteRemovesOneKey) {
    save.Save("a", 1);
    save.Save("b", 2);
    save.Delete("a");
    // Deleting a key that does not exist is allowed and changes nothing.
    save.Delete("never there");
    EXPECT_FALSE(save.HasKey("a"));
    EXPECT_EQ(save.Load("a", 0), 0);
    EXPECT_TRUE(save.HasKey("b"));
    save.Save("a", 3);
    EXPECT_EQ(save.Load("a", 0), 3);
}

TEST_F(SaveStoreTest, DeleteAllLeavesTheSettingsAlone) {
    save.Save("a", 1);
    save.Save("b", std::vector<int>{2});
    // The same key name in both stores, so a deletion that reached too far would be noticed.
    stores->Settings().SetInt("a", 10);
    save.DeleteAll();
    EXPECT_FALSE(save.HasKey("a"));
    EXPECT_FALSE(save.HasKey("b"));
    EXPECT_EQ(stores->Settings().GetInt("a"), 10);
    // Clearing an empty store must work too, and the store must still accept writes afterwards.
    save.DeleteAll();
    save.Save("c", 1);
    EXPECT_TRUE(save.HasKey("c"));
}

TEST_F(SaveStoreTest, ValuesSurviveCloseAndReopen) {
    save.Save("level", 12);
    save.Save("name", std::string("Thumbelina"));
    save.Save("profile", Profile{{"Grip", 7, {0.5f}}, {{"easy", 3}}});
    save.Save("gone", 1);
    // A deletion has to survive closing just as a write does, which the last check of this test
    // confirms.
    save.Delete("gone");
    stores.reset();

    auto reopened = Stores::Open(dir / "thumbduel.db");
    EXPECT_EQ(reopened->Save().Load("level", 0), 12);
    EXPECT_EQ(reopened->Save().Load("name", ""), "Thumbelina");
    EXPECT_EQ(reopened->Save().Load("profile", Profile{}), (Profile{{"Grip", 7, {0.5f}}, {{"easy", 3}}}));
    EXPECT_FALSE(reopened->Save().HasKey("gone"));
}

// Keys are bound as parameters, so none of these may act as SQL, a pattern or a wildcard.
const std::vector<std::string> kAwkwardKeys = {
    "",
    " ",
    "'",
    "''",
    "\"",
    ";",
    "a;b",
    "--",
    "/*",
    "key'); DROP TABLE save_store; --",
    "\"; DELETE FROM stored_settings; --",
    "SELECT * FROM save_store",
    "' OR '1'='1",
    "%",
    "_",
    "a%",
    "*",
    "?",
    "?1",
    ":key",
    "@key",
    "$key",
    "\\",
    "\\'",
    "\n",
    "\r\n\t",
    std::string("nul\0inside", 10),
    std::string("nul\0other", 9),
    "nul",
    "K",
    "k",
    "k ",
    "\xF0\x9F\x91\x8D",
    "\xff\xfe not utf-8",
    std::string(10000, 'x'),
};

TEST_F(SaveStoreTest, AwkwardKeysAreStoredLiterally) {
    // All keys are written before any is checked. If two were treated as one, such as "K" and "k",
    // or "nul" and the keys that go on after a zero byte, the later index would overwrite the
    // earlier and the comparison below would fail.
    for (size_t i = 0; i < kAwkwardKeys.size(); ++i) save.Save(kAwkwardKeys[i], static_cast<int>(i));
    for (size_t i = 0; i < kAwkwardKeys.size(); ++i) {
        SCOPED_TRACE("key #" + std::to_string(i));
        EXPECT_TRUE(save.HasKey(kAwkwardKeys[i]));
        EXPECT_EQ(save.Load(kAwkwardKeys[i], -1), static_cast<int>(i));
        EXPECT_FALSE(stores->Settings().HasKey(kAwkwardKeys[i]));
    }
    EXPECT_FALSE(save.HasKey("anything"));
    // Only "a%" and "a;b" are stored, so a hit here would mean that a key was matched as a pattern
    // or cut at the semicolon.
    EXPECT_FALSE(save.HasKey("a"));

    // Taken as patterns, "%" would delete every row and "_" each key of one character. The third
    // key, pasted into a condition, would match all rows. Each must remove just its own row.
    save.Delete("%");
    save.Delete("_");
    save.Delete("' OR '1'='1");
    for (size_t i = 0; i < kAwkwardKeys.size(); ++i) {
        const bool deleted =
            kAwkwardKeys[i] == "%" || kAwkwardKeys[i] == "_" || kAwkwardKeys[i] == "' OR '1'='1";
        EXPECT_EQ(save.HasKey(kAwkwardKeys[i]), !deleted) << "key #" << i;
    }
    stores.reset();

    RawDb raw(dir / "thumbduel.db");
    // Holds only while the keys in the list are distinct and include the three deleted above: 35
    // keys leave 32 rows.
    EXPECT_EQ(raw.Rows("SELECT count(*) FROM save_store"),
              std::vector<std::string>{std::to_string(kAwkwardKeys.size() - 3)});
    // Shows that the DROP TABLE key did no harm. The list is exact and in name order, so a table
    // added to the database has to be added here.
    EXPECT_EQ(raw.Rows("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name"),
              (std::vector<std::string>{"save_store", "set_aside", "stored_settings"}));
}

TEST_F(SaveStoreTest, AwkwardValuesAreStoredLiterally) {
    for (size_t i = 0; i < kAwkwardKeys.size(); ++i) {
        const std::string& value = kAwkwardKeys[i];
        // The store refuses text that is not UTF-8 as a value, although it accepts the same bytes
        // as a key. The loop below must skip the same entries, or it would look for values never
        // written.
        if (value.find('\xff') != std::string::npos) continue;
        save.Save("v" + std::to_string(i), value);
    }
    for (size_t i = 0; i < kAwkwardKeys.size(); ++i) {
        const std::string& value = kAwkwardKeys[i];
        if (value.find('\xff') != std::string::npos) continue;
        EXPECT_EQ(save.Load<std::string>("v" + std::to_string(i), "default"), value) << "value #" << i;
    }
}

// Stores in memory have no path and live only as long as their object. The inner scope destroys
// the first one, so the second must start empty even though it is opened by the same call.
TEST(SaveStoreInMemoryTest, WorksAndForgets) {
    {
        auto stores = Stores::OpenInMemory();
        EXPECT_TRUE(stores->Path().empty());
        stores->Save().Save("k", 3);
        EXPECT_EQ(stores->Save().Load("k", 0), 3);
    }
    auto fresh = Stores::OpenInMemory();
    EXPECT_FALSE(fresh->Save().HasKey("k"));
}

}  // namespace
