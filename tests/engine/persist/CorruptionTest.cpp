/*
 * Damages a save database in many ways and checks that opening it moves the damaged file aside,
 * reports that on stderr and starts an empty store that works. A test usually fills a database,
 * closes it, spoils its bytes, then reopens it through the fixture's OpenExpectingReport and ends
 * with ExpectFreshAndWorking. Stores must be closed before the file is changed or reopened, except
 * in the last test, which spoils the file under an open connection on purpose. Garbage comes from
 * fixed seeds, so the expected bytes can be made again for comparison.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "engine/persist/Stores.h"
#include "tests/engine/persist/PersistTestSupport.h"

namespace {

using Engine::Stores;
using PersistTest::RawDb;
using PersistTest::ReadFile;
using PersistTest::TempDir;
using PersistTest::WriteFile;

// The path of the moved file follows directly, so the trailing space matters to the tests that
// append it.
constexpr const char* kReport = "thumbduel: save file was damaged; moved it to ";

// Counts matches that do not overlap, because the search resumes after the whole match: "aaaa"
// holds "aa" twice. The part must not be empty, or the search would never advance.
size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// The standard fixes the output of mt19937, so the same size and seed give the same bytes each
// time. Each draw supplies one byte, its lowest.
std::string Garbage(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

// A database with enough rows to span many pages, closed so that everything is in the main file.
void FillDatabase(const std::filesystem::path& file) {
    auto stores = Stores::Open(file);
    // 300 values of 400 bytes come to about 120,000 bytes, or some 30 pages of 4096, well past the
    // eight pages that later tests require.
    for (int i = 0; i < 300; ++i)
        stores->Save().Save("key" + std::to_string(i), std::string(400, 'a' + i % 26));
    // One row in the settings as well, so that the tests can see both stores start afresh.
    stores->Settings().SetInt("volume", 3);
}

class CorruptionTest : public ::testing::Test {
protected:
    // Opens the stores while catching stderr, and checks the one report it must contain.
    std::unique_ptr<Stores> OpenExpectingReport(const std::string& report = kReport) {
        ::testing::internal::CaptureStderr();
        // Nothing may return between starting the capture and fetching it, since gtest allows only
        // one stderr capture at a time.
        auto stores = Stores::Open(file);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(stores->MovedAside().has_value());
        // EXPECT_TRUE records a failure but carries on, and an ASSERT cannot be used in a function
        // that returns a value. Leaving here keeps the next line from reading an empty optional.
        if (!stores->MovedAside()) return stores;
        const std::string line = report + stores->MovedAside()->string() + " and started a fresh one\n";
        // The first count allows one message of the program in total, the second demands that it
        // is the expected line. Together they rule out an extra message with other wording.
        EXPECT_EQ(Count(err, "thumbduel:"), 1u) << err;
        EXPECT_EQ(Count(err, line), 1u) << err;
        return stores;
    }
    std::unique_ptr<Stores> OpenExpectingSilence() {
        ::testing::internal::CaptureStderr();
        auto stores = Stores::Open(file);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_FALSE(stores->MovedAside().has_value());
        return stores;
    }
    // "key1" and "volume" are what FillDatabase wrote, so finding neither shows that no old row
    // was carried over. The "after" rows left here are read again by the test that reopens the
    // file.
    void ExpectFreshAndWorking(Stores& stores) {
        EXPECT_FALSE(stores.Save().HasKey("key1"));
        EXPECT_FALSE(stores.Settings().HasKey("volume"));
        stores.Save().Save("after", 5);
        stores.Settings().SetString("after", "yes");
        EXPECT_EQ(stores.Save().Load("after", 0), 5);
    }

    TempDir dir;
    // Built from dir, so it has to be declared after it.
    std::filesystem::path file = dir / "thumbduel.db";
};

TEST_F(CorruptionTest, AFileOfGarbageIsMovedAsideAndAFreshOneOpened) {
    const std::string garbage = Garbage(8192, 1);
    WriteFile(file, garbage);

    auto stores = OpenExpectingReport();
    // Asserted again because a failed EXPECT inside the helper does not stop the test, and the
    // optional is read next.
    ASSERT_TRUE(stores->MovedAside());
    const std::filesystem::path moved = *stores->MovedAside();
    EXPECT_EQ(moved.parent_path(), dir.Path());
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(moved.filename().string().rfind("thumbduel.db.corrupt-", 0), 0u) << moved;
    EXPECT_EQ(ReadFile(moved), garbage);
    EXPECT_EQ(stores->Path(), file);
    ExpectFreshAndWorking(*stores);
    stores.reset();

    // The fresh file is a good one: no second report, and the write above is there.
    auto reopened = OpenExpectingSilence();
    EXPECT_EQ(reopened->Save().Load("after", 0), 5);
    EXPECT_EQ(reopened->Settings().GetString("after"), "yes");
    reopened.reset();
    // Still one moved file, so the second opening did not move anything.
    EXPECT_EQ(dir.Entries("thumbduel.db.corrupt-"), std::vector<std::string>{moved.filename().string()});
}

TEST_F(CorruptionTest, AGarbledHeaderIsMovedAside) {
    FillDatabase(file);
    // An SQLite header is 100 bytes long and its first 16 are the magic words, so the loop below
    // changes bytes 16 to 99 and leaves the rest of the first page alone.
    std::string bytes = ReadFile(file);
    // Keep the magic words, spoil the page size and the rest of the header.
    for (size_t i = 16; i < 100; ++i) bytes[i] = static_cast<char>(0xA5);
    WriteFile(file, bytes);
    auto stores = OpenExpectingReport();
    ExpectFreshAndWorking(*stores);
}

TEST_F(CorruptionTest, SpoiledPagesAreFoundByTheCheckOnOpening) {
    FillDatabase(file);
    std::string bytes = ReadFile(file);
    // The garbage covers bytes 16384 to 28671. A file of more than 32768 bytes contains all of
    // that, so the replacement changes pages without making the file longer.
    ASSERT_GT(bytes.size(), 8u * 4096);
    const std::string garbage = Garbage(3 * 4096, 2);
    // The first four pages, header included, stay whole, so the file still looks like a database
    // at its start and the damage lies deeper in.
    bytes.replace(4 * 4096, garbage.size(), garbage);
    WriteFile(file, bytes);
    auto stores = OpenExpectingReport();
    ExpectFreshAndWorking(*stores);
}

// A cut inside the last page only loses bytes of some value, which no check can tell from data.
enum class Cut { Half, OnePageShort, ToThreePages };

class TruncationTest : public CorruptionTest, public ::testing::WithParamInterface<Cut> {};

TEST_P(TruncationTest, ATruncatedDatabaseIsMovedAside) {
    FillDatabase(file);
    const std::uintmax_t size = std::filesystem::file_size(file);
    ASSERT_GT(size, 8u * 4096);
    // For a file of 30 pages, 122880 bytes, the cuts keep 61440, 118784 and 12288 bytes. The size
    // asserted above ensures that each of them really shortens the file.
    const std::uintmax_t keep = GetParam() == Cut::Half           ? size / 2
                                : GetParam() == Cut::OnePageShort ? size - 4096
                                                                  : 3 * 4096;
    std::filesystem::resize_file(file, keep);
    const std::string truncated = ReadFile(file);

    auto stores = OpenExpectingReport();
    ASSERT_TRUE(stores->MovedAside());
    EXPECT_EQ(ReadFile(*stores->MovedAside()), truncated);
    ExpectFreshAndWorking(*stores);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TruncationTest,
                         ::testing::Values(Cut::Half, Cut::OnePageShort, Cut::ToThreePages),
                         [](const ::testing::TestParamInfo<Cut>& info) {
                             // gtest appends these names to the test's name, so they must be
                             // unique and hold no spaces or punctuation.
                             return info.param == Cut::Half           ? std::string("Half")
                                    : info.param == Cut::OnePageShort ? std::string("OnePageShort")
                                                                      : std::string("ToThreePages");
                         });

TEST_F(CorruptionTest, AFileCutInsideItsHeaderIsMovedAside) {
    FillDatabase(file);
    // 60 bytes keep the magic words but not the whole 100-byte header. The file is not empty
    // either, so the usual damage report is expected.
    std::filesystem::resize_file(file, 60);
    auto stores = OpenExpectingReport();
    ExpectFreshAndWorking(*stores);
}

// A file of ours has its first page from the moment it is opened, so one of no bytes has lost
// what it held; a fresh game must not start as if it were the first launch.
TEST_F(CorruptionTest, AnEmptyFileIsReportedAndMovedAsideWithOrWithoutItsLog) {
    for (const bool withLog : {false, true}) {
        SCOPED_TRACE(withLog ? "with its log" : "alone");
        // Each pass starts from an empty directory, so the file moved aside in the first pass
        // cannot be mistaken for that of the second.
        std::filesystem::remove_all(dir.Path());
        std::filesystem::create_directories(dir.Path());
        FillDatabase(file);
        std::filesystem::resize_file(file, 0);
        // FillDatabase closed its stores and left everything in the main file, so a log has to be
        // planted by hand.
        if (withLog) WriteFile(dir / "thumbduel.db-wal", Garbage(5000, 6));
        auto stores = OpenExpectingReport("thumbduel: save file was empty (0 bytes); moved it to ");
        ASSERT_TRUE(stores->MovedAside());
        EXPECT_EQ(std::filesystem::file_size(*stores->MovedAside()), 0u);
        if (withLog) EXPECT_EQ(ReadFile(stores->MovedAside()->string() + "-wal"), Garbage(5000, 6));
        ExpectFreshAndWorking(*stores);
    }
}

TEST_F(CorruptionTest, ItsJournalFilesMoveWithIt) {
    WriteFile(file, Garbage(4096, 3));
    // SQLite finds these two by the database's name plus a suffix. Left behind, they would lie
    // beside the fresh database as if they were its own. Different seeds let the checks below
    // notice if the two were swapped.
    WriteFile(dir / "thumbduel.db-wal", Garbage(1000, 4));
    WriteFile(dir / "thumbduel.db-shm", Garbage(1000, 5));
    auto stores = OpenExpectingReport();
    ASSERT_TRUE(stores->MovedAside());
    const std::string moved = stores->MovedAside()->string();
    EXPECT_EQ(ReadFile(moved + "-wal"), Garbage(1000, 4));
    EXPECT_EQ(ReadFile(moved + "-shm"), Garbage(1000, 5));
    ExpectFreshAndWorking(*stores);
    stores.reset();
    auto names = dir.Entries("thumbduel.db.corrupt-");
    // The database, its -wal and its -shm, which all begin with the same moved name.
    EXPECT_EQ(names.size(), 3u);
}

TEST_F(CorruptionTest, EachDamagedFileGetsItsOwnName) {
    std::vector<std::string> moved;
    for (int i = 0; i < 3; ++i) {
        // Overwrites the fresh database left by the pass before, whose stores were closed when
        // that pass ended. A seed per pass ties each moved file to its own contents.
        WriteFile(file, Garbage(4096, 10 + i));
        auto stores = OpenExpectingReport();
        ASSERT_TRUE(stores->MovedAside());
        moved.push_back(stores->MovedAside()->filename().string());
        EXPECT_EQ(ReadFile(*stores->MovedAside()), Garbage(4096, 10 + i));
    }
    EXPECT_NE(moved[0], moved[1]);
    EXPECT_NE(moved[1], moved[2]);
    EXPECT_NE(moved[0], moved[2]);
    EXPECT_EQ(dir.Entries("thumbduel.db.corrupt-").size(), 3u);
}

TEST_F(CorruptionTest, ADatabaseWithTablesOfAnotherShapeIsMovedAside) {
    {
        RawDb raw(file);
        // A sound SQLite file, but its save_store lacks the key and value columns that the store
        // works with. It is expected to be treated just like damaged bytes.
        ASSERT_EQ(raw.Exec("CREATE TABLE save_store(id INTEGER PRIMARY KEY, payload BLOB)"), SQLITE_OK);
    }
    auto stores = OpenExpectingReport();
    ExpectFreshAndWorking(*stores);
}

TEST_F(CorruptionTest, DamageFoundWhileOpenIsRepairedTheSameWay) {
    FillDatabase(file);
    auto stores = OpenExpectingSilence();
    EXPECT_EQ(stores->Settings().GetInt("volume"), 3);

    // Spoil every page but the first on disk, then commit a change through another connection so
    // that the open one drops its cached pages and reads the spoiled ones.
    const auto size = std::filesystem::file_size(file);
    const std::string garbage = Garbage(size - 4096, 6);
    // Opened without O_TRUNC, so the file keeps its size and its first page while the other
    // connection has it open.
    const int fd = open(file.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, garbage.data(), garbage.size(), 4096), static_cast<ssize_t>(garbage.size()));
    close(fd);
    {
        RawDb raw(file);
        ASSERT_EQ(raw.Exec("PRAGMA user_version = 7"), SQLITE_OK);
    }

    ::testing::internal::CaptureStderr();
    // The row existed before the damage, so getting the default shows that the repair ran inside
    // this call. The same Stores object must then go on working for the write and read that
    // follow.
    EXPECT_EQ(stores->Save().Load("key1", std::string("default")), "default");
    stores->Save().Save("after", 1);
    EXPECT_EQ(stores->Save().Load("after", 0), 1);
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(stores->MovedAside());
    EXPECT_EQ(Count(err, kReport + stores->MovedAside()->string()), 1u) << err;
    // Three calls were made on the stores, but the damage is reported only once.
    EXPECT_EQ(Count(err, "thumbduel:"), 1u) << err;
    stores.reset();

    auto reopened = OpenExpectingSilence();
    EXPECT_EQ(reopened->Save().Load("after", 0), 1);
}

}  // namespace
