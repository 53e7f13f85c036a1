/*
 * Checks how the stores open their database file and who may use it. Apart from the default folder
 * test, the tests build a path inside a temporary folder, open it, write through Save() or
 * Settings() and read back through the same Stores, a second one or a raw SQLite connection. The
 * failure cases look for the offending path in the exception text. Environment variables and the
 * current folder belong to the whole process, so the tests that change them also put them back.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/persist/Stores.h"
#include "tests/engine/persist/PersistTestSupport.h"

namespace {

using Engine::Stores;
using PersistTest::RawDb;
using PersistTest::TempDir;

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    // A null value unsets the variable, which is a different case from an empty string; the tests
    // need both.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string first, because the pointer from getenv may no
        // longer hold it once setenv or unsetenv has run.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Kept as a pointer, not a copy, so the name must outlive the object; the string literals used
    // here do.
    const char* name_;
    // Empty when the variable was not set before, which tells the destructor to unset it again
    // instead of leaving an empty string.
    std::optional<std::string> old_;
};

TEST(StoresTest, OpenCreatesMissingFolders) {
    TempDir dir;
    const auto file = dir / "a/b/c/thumbduel.db";
    auto stores = Stores::Open(file);
    EXPECT_EQ(stores->Path(), file);
    stores->Save().Save("k", 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
}

TEST(StoresTest, OpenInFolderUsesTheStandardFileName) {
    TempDir dir;
    EXPECT_STREQ(Stores::FileName(), "thumbduel.db");
    auto stores = Stores::OpenInFolder(dir / "data");
    EXPECT_EQ(stores->Path(), dir / "data/thumbduel.db");
}

TEST(StoresTest, PathIsAbsolute) {
    TempDir dir;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    auto stores = Stores::Open("relative/thumbduel.db");
    // Changing back before the checks matters: a path that was still relative would now resolve
    // against the wrong folder and the write below would land elsewhere.
    std::filesystem::current_path(previous);
    EXPECT_TRUE(stores->Path().is_absolute());
    // The temporary folder may be reached through a symbolic link, while the current folder is
    // reported with links resolved, so the expected path is resolved too.
    EXPECT_EQ(stores->Path(), std::filesystem::canonical(dir.Path()) / "relative/thumbduel.db");
    stores->Save().Save("still works after a change of folder", 1);
    EXPECT_TRUE(std::filesystem::exists(dir / "relative/thumbduel.db"));
}

TEST(StoresTest, UsesTheWriteAheadJournal) {
    TempDir dir;
    auto stores = Stores::Open(dir / "thumbduel.db");
    // The write-ahead mode is recorded in the database file, so a separate connection reports it
    // as well.
    RawDb raw(dir / "thumbduel.db");
    EXPECT_EQ(raw.Rows("PRAGMA journal_mode"), std::vector<std::string>{"wal"});
}

TEST(StoresTest, DefaultDataDirFollowsXdgDataHome) {
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/srv/data");
        EXPECT_EQ(Stores::DefaultDataDir(), std::filesystem::path("/srv/data/thumbduel"));
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", "/home/player");
        EXPECT_EQ(Stores::DefaultDataDir(), std::filesystem::path("/home/player/.local/share/thumbduel"));
    }
    {
        // Set but empty counts as unset, and so does the relative path in the next block: both
        // fall back to HOME.
        ScopedEnv xdg("XDG_DATA_HOME", "");
        ScopedEnv home("HOME", "/home/player");
        EXPECT_EQ(Stores::DefaultDataDir(), std::filesystem::path("/home/player/.local/share/thumbduel"));
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", "relative/data");
        ScopedEnv home("HOME", "/home/player");
        EXPECT_EQ(Stores::DefaultDataDir(), std::filesystem::path("/home/player/.local/share/thumbduel"));
    }
}

TEST(StoresTest, AFolderThatCannotBeCreatedThrowsNamingIt) {
    TempDir dir;
    // A plain file stands where a folder is needed, so "saves" cannot be created beneath it.
    PersistTest::WriteFile(dir / "plain-file", "not a folder");
    const auto file = dir / "plain-file/saves/thumbduel.db";
    try {
        Stores::Open(file);
        FAIL() << "expected std::runtime_error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find((dir / "plain-file").string()), std::string::npos) << e.what();
    }
}

TEST(StoresTest, AFolderInThePlaceOfTheFileThrowsNamingIt) {
    TempDir dir;
    std::filesystem::create_directories(dir / "thumbduel.db");
    try {
        Stores::Open(dir / "thumbduel.db");
        FAIL() << "expected std::runtime_error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find((dir / "thumbduel.db").string()), std::string::npos) << e.what();
    }
    // The failed open must neither move the folder away nor leave files beside it.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "thumbduel.db"));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"thumbduel.db"});
}

TEST(StoresTest, AReadOnlyFolderThrowsNamingTheFile) {
    TempDir dir;
    std::filesystem::create_directories(dir / "locked");
    // Mode 0555 allows listing and entering the folder but not creating files in it.
    chmod((dir / "locked").c_str(), 0555);
    const std::string file = (dir / "locked/thumbduel.db").string();
    // Root writes into any folder, a player does not: the open runs as an ordinary user, also
    // when the tests run as root.
    auto openAsAPlayer = [&file] {
        // The group goes first, since after setuid the process no longer has the right to change
        // it. Exit codes tell the outcomes apart: 0 threw naming the file, 1 threw without naming
        // it, 2 opened, 3 could not change user.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::_Exit(3);
        try {
            Stores::Open(file);
            std::fprintf(stderr, "opened\n");
            std::_Exit(2);
        } catch (const std::runtime_error& e) {
            std::fprintf(stderr, "%s\n", e.what());
            std::_Exit(std::string(e.what()).find(file) != std::string::npos ? 0 : 1);
        }
    };
    // The lambda runs in a child process, so the change of user and the _Exit calls do not touch
    // the test run itself. The last argument is matched against the child's stderr.
    EXPECT_EXIT(openAsAPlayer(), ::testing::ExitedWithCode(0), "locked/thumbduel.db");
    chmod((dir / "locked").c_str(), 0700);
}

TEST(StoresTest, TwoOpenStoresOnOneFileSeeEachOthersWrites) {
    TempDir dir;
    auto first = Stores::Open(dir / "thumbduel.db");
    auto second = Stores::Open(dir / "thumbduel.db");
    first->Save().Save("k", 1);
    EXPECT_EQ(second->Save().Load("k", 0), 1);
    second->Settings().SetString("s", "v");
    EXPECT_EQ(first->Settings().GetString("s"), "v");
}

TEST(StoresTest, WritesFromSeveralThreadsAllLand) {
    TempDir dir;
    auto stores = Stores::Open(dir / "thumbduel.db");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                // The threads write separate keys, "t0.0" to "t3.49", 200 in total, through one
                // shared Stores. The setting is one key per thread, overwritten 50 times, so it
                // must end at 49.
                stores->Save().Save("t" + std::to_string(t) + "." + std::to_string(i), i);
                stores->Settings().SetInt("t" + std::to_string(t), i);
            }
        });
    for (auto& t : threads) t.join();
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(stores->Settings().GetInt("t" + std::to_string(t)), 49);
        // The default of -1 is never written, so a lost key cannot pass for the value 0.
        for (int i = 0; i < 50; ++i)
            EXPECT_EQ(stores->Save().Load("t" + std::to_string(t) + "." + std::to_string(i), -1), i);
    }
}

TEST(StoresTest, AForkedChildCannotUseTheParentsConnection) {
    TempDir dir;
    auto stores = Stores::Open(dir / "thumbduel.db");
    stores->Save().Save("before", 1);
    // The child inherits a copy of the open connection, and SQLite does not allow a connection to
    // be carried across a fork. The store has to notice this and throw std::logic_error.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // Stays 1 if the save goes through without throwing; 2 stands for an exception of the
        // wrong type.
        int code = 1;
        try {
            stores->Save().Save("child", 2);
        } catch (const std::logic_error&) {
            code = 0;
        } catch (...) {
            code = 2;
        }
        // Destroying the copy must leave the parent's files alone.
        stores.reset();
        // _exit ends the child without exit handlers or a flush of inherited stdio buffers, and
        // keeps it from running on into the parent's checks.
        _exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(stores->Save().HasKey("child"));
    stores->Save().Save("after", 3);
    EXPECT_EQ(stores->Save().Load("before", 0), 1);
    // Closed first, so that the raw connection judges what is in the file and not what a live
    // Stores answers.
    stores.reset();
    RawDb raw(dir / "thumbduel.db");
    EXPECT_EQ(raw.Rows("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    EXPECT_EQ(raw.Rows("SELECT value FROM save_store WHERE key = 'after'"), std::vector<std::string>{"3"});
}

}  // namespace
