/*
 * Checks that progress survives a file that cannot be written, values that cannot be read and
 * files that belong to something else. Failed writes stay in memory, are read back from there, and
 * go to the file with the next change or Flush that succeeds. FullDisk provokes the failures
 * through a file size limit while PipedStderr collects the messages; elsewhere a raw connection
 * holds the lock or plants foreign content. The messages are counted by substring, so a report
 * that repeats at each write fails the test as surely as a missing one.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/persist/Stores.h"
#include "tests/engine/persist/PersistTestSupport.h"

namespace {

using Engine::Stores;
using PersistTest::RawDb;
using PersistTest::TempDir;

// Counts matches that do not overlap: "aa" occurs twice in "aaaa". The part must not be empty,
// because the search moves on by its length and would otherwise stay in one place.
size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// Writes to files fail past their first byte while it lives, the way a full disk fails them,
// and the process is not stopped for it.
class FullDisk {
public:
    FullDisk() {
        // A write past the size limit raises SIGXFSZ, which by default ends the process. With the
        // signal ignored the write returns an error instead. The signal stays ignored after this
        // object is gone.
        signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit tiny = saved_;
        // Lowers the soft limit and leaves the hard one as it was, so that End can raise it again
        // without special rights.
        tiny.rlim_cur = 1;
        setrlimit(RLIMIT_FSIZE, &tiny);
    }
    ~FullDisk() { End(); }
    // May run twice, once by hand and once from the destructor, since it sets the same saved
    // limits again.
    void End() { setrlimit(RLIMIT_FSIZE, &saved_); }

private:
    rlimit saved_{};
};

// Catches stderr in a pipe: the usual capture goes through a file, which the full disk refuses.
class PipedStderr {
public:
    PipedStderr() {
        // Text buffered earlier goes to the real stderr before the switch and does not end up in
        // the catch.
        std::fflush(stderr);
        // With no pipe, saved_ stays -1, stderr is left alone and Take returns an empty text.
        if (pipe(fds_) != 0) return;
        saved_ = dup(STDERR_FILENO);
        dup2(fds_[1], STDERR_FILENO);
    }
    ~PipedStderr() { Take(); }
    // Puts stderr back and returns what was caught; a second call returns the same text. The pipe
    // is read here and not before, so what is written in the meantime has to fit in the pipe's
    // buffer or the writer blocks.
    std::string Take() {
        if (saved_ < 0) return text_;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        // Together with the dup2 above this closes this process's write ends of the pipe. The read
        // loop ends when no write end is open; with one left it would wait forever.
        close(fds_[1]);
        // Marks the catch as finished, so that the destructor's call does not close the
        // descriptors a second time.
        saved_ = -1;
        char buffer[4096];
        for (ssize_t n; (n = read(fds_[0], buffer, sizeof buffer)) > 0;) text_.append(buffer, size_t(n));
        close(fds_[0]);
        return text_;
    }

private:
    int fds_[2] = {-1, -1};
    int saved_ = -1;
    std::string text_;
};

class UnwritableTest : public ::testing::Test {
protected:
    TempDir dir;
    // Built from dir, so it must be declared after it: members are initialised in the order of
    // their declaration.
    std::filesystem::path file = dir / "thumbduel.db";
};

TEST_F(UnwritableTest, FailedWritesAreKeptReadBackAndSavedAtTheNextChange) {
    auto stores = Stores::Open(file);
    // Saved while writing still works, so the file holds 3 and can be told apart from the values
    // kept later.
    stores->Save().Save("PassedLevels", 3);
    {
        FullDisk full;
        PipedStderr piped;
        // 17 saves, one setting and one delete fail in this block, 19 changes in total, yet a
        // single message is expected.
        for (int i = 4; i <= 20; ++i) EXPECT_NO_THROW(stores->Save().Save("PassedLevels", i));
        EXPECT_NO_THROW(stores->Settings().SetInt("Money", 70));
        EXPECT_NO_THROW(stores->Save().Delete("Gone"));
        const std::string err = piped.Take();
        EXPECT_EQ(Count(err, "thumbduel:"), 1u) << err;
        EXPECT_EQ(Count(err, file.string()), 1u) << err;
        EXPECT_EQ(Count(err, "kept in memory"), 1u) << err;
        EXPECT_TRUE(stores->Unsaved());
        EXPECT_NE(stores->UnsavedReason(), "");
        // The game goes on with what it wrote, not with what the file still holds.
        EXPECT_EQ(stores->Save().Load("PassedLevels", 0), 20);
        EXPECT_TRUE(stores->Save().HasKey("PassedLevels"));
        EXPECT_EQ(stores->Settings().GetInt("Money"), 70);
        // An explicit flush reports that the file still refuses the writes; what was kept stays
        // kept.
        EXPECT_FALSE(stores->Flush());
    }
    {
        // The limit is lifted by now, but no change has been made since, so the file still shows
        // the old 3.
        RawDb raw(file);
        EXPECT_EQ(raw.Rows("SELECT value FROM save_store WHERE key = 'PassedLevels'"),
                  std::vector<std::string>{"3"});
    }
    ::testing::internal::CaptureStderr();
    // A change to an unrelated key is enough to carry the kept ones along: PassedLevels 20 and
    // Money 70 reach the file with it.
    stores->Save().Save("Other", 1);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Count(err, "can be written again"), 1u) << err;
    EXPECT_FALSE(stores->Unsaved());
    // Closed before the file is opened again, so the values below come from the file and not from
    // this object's memory.
    stores.reset();

    auto reopened = Stores::Open(file);
    EXPECT_EQ(reopened->Save().Load("PassedLevels", 0), 20);
    EXPECT_EQ(reopened->Save().Load("Other", 0), 1);
    EXPECT_EQ(reopened->Settings().GetInt("Money"), 70);
}

// A file whose write lock another program holds is handled as a full disk: the writes are kept in
// memory, one line names the lock, and the retries do not wait out the lock again at every change.
TEST_F(UnwritableTest, AFileLockedByAnotherProgramIsReportedOnceAndTheProgressKept) {
    auto stores = Stores::Open(file);
    stores->Save().Save("PassedLevels", 3);
    // Held by pointer so that the connection, and the lock with it, can be dropped halfway through
    // the test.
    auto holder = std::make_unique<RawDb>(file);
    // BEGIN IMMEDIATE takes the write lock at once, without having to write anything. Reading
    // stays possible for others in write-ahead mode.
    ASSERT_EQ(holder->Exec("BEGIN IMMEDIATE"), SQLITE_OK);
    ::testing::internal::CaptureStderr();
    for (int i = 4; i <= 12; ++i) EXPECT_NO_THROW(stores->Save().Save("PassedLevels", i));
    EXPECT_NO_THROW(stores->Settings().SetInt("Money", 70));
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Count(err, "thumbduel:"), 1u) << err;
    EXPECT_EQ(Count(err, file.string() + " is locked by another program"), 1u) << err;
    EXPECT_EQ(Count(err, "kept in memory"), 1u) << err;
    EXPECT_TRUE(stores->Unsaved());
    EXPECT_NE(stores->UnsavedReason().find("locked by another program"), std::string::npos)
        << stores->UnsavedReason();
    EXPECT_EQ(stores->Save().Load("PassedLevels", 0), 12);
    EXPECT_EQ(stores->Settings().GetInt("Money"), 70);

    holder.reset();  // the other program lets go
    ::testing::internal::CaptureStderr();
    stores->Save().Save("Other", 1);
    err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Count(err, "can be written again"), 1u) << err;
    EXPECT_FALSE(stores->Unsaved());
    stores.reset();
    auto reopened = Stores::Open(file);
    EXPECT_EQ(reopened->Save().Load("PassedLevels", 0), 12);
    EXPECT_EQ(reopened->Settings().GetInt("Money"), 70);
}

// The log is folded back into the file and cut short as it goes, so that after a full disk is
// freed it does not eat the space again before the next checkpoint.
TEST_F(UnwritableTest, TheWriteAheadLogStaysSmall) {
    auto stores = Stores::Open(file);
    // The values alone add up to 3000 * 200 = 600,000 bytes, more than the 524,288 allowed below,
    // so a log that is never cut short fails. The letter changes with each rewrite: key0 holds 'a'
    // at i = 0 and 'y' at i = 50.
    for (int i = 0; i < 3000; ++i)
        stores->Save().Save("key" + std::to_string(i % 50), std::string(200, 'a' + i % 26));
    // Measured with the stores still open, because SQLite normally deletes the log when the last
    // connection closes.
    EXPECT_LE(std::filesystem::file_size(dir / "thumbduel.db-wal"), 512u * 1024u);
}

TEST_F(UnwritableTest, FlushAtQuitSavesWhatWasKept) {
    auto stores = Stores::Open(file);
    stores->Save().Save("warm", 1);
    FullDisk full;
    PipedStderr piped;
    stores->Save().Save("PassedLevels", 5);
    // Has to hide both kinds of key: "warm", which is in the file, and "PassedLevels", which
    // exists in memory only. The save after it must survive, so the order of the kept changes
    // counts.
    stores->Save().DeleteAll();
    stores->Save().Save("LastSceneNumber", 2);
    EXPECT_FALSE(stores->Save().HasKey("warm"));
    EXPECT_FALSE(stores->Save().HasKey("PassedLevels"));
    // The disk is freed while stderr is still caught, so the message about the recovery lands in
    // the pipe too.
    full.End();
    EXPECT_TRUE(stores->Flush());
    EXPECT_EQ(Count(piped.Take(), "can be written again"), 1u);
    stores.reset();
    auto reopened = Stores::Open(file);
    // The delete was made while the file could not be written, and the flush has to apply it there
    // as well.
    EXPECT_FALSE(reopened->Save().HasKey("warm"));
    EXPECT_EQ(reopened->Save().Load("LastSceneNumber", 0), 2);
}

TEST_F(UnwritableTest, ValuesThatCannotBeReadAreSetAsideAndReported) {
    {
        auto stores = Stores::Open(file);
        stores->Save().Save("PassedLevels", 4);
        stores->Save().Save("Deep", 1);
    }
    {
        // The stores are closed at this point, so the bad values come from outside: a bare word
        // that is not JSON, and 100,000 opening brackets that nest far too deep.
        RawDb raw(file);
        ASSERT_EQ(raw.Exec("UPDATE save_store SET value = 'twelve' WHERE key = 'PassedLevels'"), SQLITE_OK);
        ASSERT_EQ(
            raw.Exec("UPDATE save_store SET value = '" + std::string(100000, '[') + "' WHERE key = 'Deep'"),
            SQLITE_OK);
    }
    auto stores = Stores::Open(file);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(stores->Save().Load("PassedLevels", 0), 0);
    EXPECT_EQ(stores->Save().Load("Deep", 0), 0);
    // The first load already moved the value out, so this one finds no key, returns the default
    // and adds no third message.
    EXPECT_EQ(stores->Save().Load("PassedLevels", 0), 0);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Count(err, "thumbduel:"), 2u) << err;
    EXPECT_EQ(Count(err, "\"PassedLevels\" holds text that is not JSON; set it aside"), 1u) << err;
    EXPECT_EQ(Count(err, "\"Deep\" holds JSON nested too deep"), 1u) << err;
    EXPECT_FALSE(stores->Save().HasKey("PassedLevels"));

    // Out of range is for the caller to say.
    stores->Save().Save("Count", -5);
    ::testing::internal::CaptureStderr();
    // The reason is written as the rest of a sentence that starts with the quoted key.
    stores->Save().SetAside("Count", "is -5, below 0");
    EXPECT_EQ(Count(::testing::internal::GetCapturedStderr(), "\"Count\" is -5, below 0"), 1u);
    EXPECT_FALSE(stores->Save().HasKey("Count"));
    stores.reset();

    RawDb raw(file);
    // The rows keep the original text unchanged, including the value that the caller rejected.
    EXPECT_EQ(
        raw.Rows("SELECT key || '=' || value FROM set_aside ORDER BY key"),
        (std::vector<std::string>{"Count=-5", "Deep=" + std::string(100000, '['), "PassedLevels=twelve"}));
}

// Plants a file at the stores' path before they open. Opening has to succeed all the same, with a
// usable new file in place of the planted one, unless that one turns out to be ours.
class ForeignFileTest : public UnwritableTest {
protected:
    // Opens the stores and checks the one line that reports the file set aside.
    std::unique_ptr<Stores> OpenExpectingSetAside() {
        ::testing::internal::CaptureStderr();
        auto stores = Stores::Open(file);
        const std::string err = ::testing::internal::GetCapturedStderr();
        // ASSERT macros return without a value and cannot be used in a function that returns one.
        // Tests that go on to dereference MovedAside() therefore assert it again themselves.
        EXPECT_TRUE(stores->MovedAside().has_value()) << err;
        EXPECT_EQ(Count(err, "thumbduel:"), 1u) << err;
        EXPECT_EQ(Count(err, "belongs to another program; moved it to "), 1u) << err;
        return stores;
    }
};

TEST_F(ForeignFileTest, ADatabaseOfAnotherProgramIsSetAsideUntouched) {
    {
        RawDb raw(file);
        ASSERT_EQ(
            raw.Exec("CREATE TABLE accounts(name TEXT, balance INT); INSERT INTO accounts VALUES ('a', 1)"),
            SQLITE_OK);
    }
    const std::string before = PersistTest::ReadFile(file);
    auto stores = OpenExpectingSetAside();
    ASSERT_TRUE(stores->MovedAside());
    // Compared inside EXPECT_TRUE, so that a failure does not print two whole database files.
    EXPECT_TRUE(PersistTest::ReadFile(*stores->MovedAside()) == before);
    stores->Save().Save("k", 1);
    EXPECT_EQ(stores->Save().Load("k", 0), 1);
}

TEST_F(ForeignFileTest, OurTablesUnderAnotherStampAreNotOurs) {
    {
        // The table has our layout, but the application id of 42 decides: a foreign stamp
        // outweighs familiar tables.
        RawDb raw(file);
        ASSERT_EQ(
            raw.Exec(
                "CREATE TABLE save_store(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID;"
                "PRAGMA application_id = 42"),
            SQLITE_OK);
    }
    OpenExpectingSetAside();
}

TEST_F(ForeignFileTest, OurFilesAreStampedAndAnUnstampedOneOfOursIsKept) {
    {
        // A new SQLite database has application id 0, so this file has our table but no stamp.
        RawDb raw(file);
        ASSERT_EQ(
            raw.Exec(
                "CREATE TABLE save_store(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID;"
                "INSERT INTO save_store VALUES ('PassedLevels', '6')"),
            SQLITE_OK);
    }
    {
        auto stores = Stores::Open(file);
        EXPECT_FALSE(stores->MovedAside());
        EXPECT_EQ(stores->Save().Load("PassedLevels", 0), 6);
    }
    RawDb raw(file);
    // The test has only opened the file and loaded from it, and it now carries our stamp.
    EXPECT_EQ(raw.Rows("PRAGMA application_id"),
              std::vector<std::string>{std::to_string(Engine::StoreDatabase::kApplicationId)});
}

TEST_F(ForeignFileTest, ALogOfAnotherDatabaseDoesNotReplaceTheProgress) {
    {
        auto stores = Stores::Open(file);
        stores->Save().Save("PassedLevels", 9);
    }
    // Read after the stores have closed, as the reference for the comparison at the end.
    const std::string ours = PersistTest::ReadFile(file);
    // Another database's write-ahead log, left behind as a killed program leaves it.
    const auto other = dir / "other.db";
    {
        RawDb raw(other);
        ASSERT_EQ(raw.Exec("PRAGMA journal_mode=WAL"), SQLITE_OK);
        // On the last close SQLite normally folds the log into the database and deletes it. This
        // setting prevents that, so other.db-wal stays behind.
        sqlite3_db_config(raw.Handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        ASSERT_EQ(raw.Exec("CREATE TABLE notes(text); INSERT INTO notes VALUES ('hello')"), SQLITE_OK);
    }
    ASSERT_TRUE(std::filesystem::exists(dir / "other.db-wal"));
    // SQLite finds a log by its file name alone and would replay these foreign pages over our
    // database. copy_file throws if the target exists, so the test also relies on our own log
    // being gone after the close.
    std::filesystem::copy_file(dir / "other.db-wal", dir / "thumbduel.db-wal");

    auto stores = OpenExpectingSetAside();
    ASSERT_TRUE(stores->MovedAside());
    // Identical bytes show that the foreign log was not applied to our file before it was moved.
    EXPECT_TRUE(PersistTest::ReadFile(*stores->MovedAside()) == ours);
}

}  // namespace
