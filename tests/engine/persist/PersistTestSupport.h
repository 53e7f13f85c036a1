/*
 * Gives the persistence tests scratch folders, whole-file reads and writes, and direct SQLite
 * access to the database files. A test makes a TempDir first, builds paths from it with the slash
 * operator, and opens stores or a RawDb on those paths. Declare connections after the TempDir: C++
 * destroys locals and members in reverse order, so they close before their folder is removed.
 */
#pragma once
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace PersistTest {

// A fresh folder under the system temp directory, removed with everything in it at the end.
class TempDir {
public:
    TempDir() {
        static std::atomic<int> counter{0};
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        // The process id separates test processes running side by side, the clock separates runs
        // that reuse an id, and the counter separates folders made within one clock tick.
        path_ = std::filesystem::temp_directory_path() /
                ("thumbduel-persist-" + std::to_string(getpid()) + "-" + std::to_string(stamp) + "-" +
                 std::to_string(counter++));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        // Taking an error code keeps a failed removal from throwing out of the destructor, which
        // would end the program.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    // Names in the folder that start with prefix, sorted.
    std::vector<std::string> Entries(const std::string& prefix = "") const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(path_)) {
            const std::string name = e.path().filename().string();
            if (name.rfind(prefix, 0) == 0) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path path_;
};

inline void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A plain connection for looking at or tampering with the file behind the stores' back.
class RawDb {
public:
    explicit RawDb(const std::filesystem::path& file) { ok_ = sqlite3_open(file.c_str(), &db_) == SQLITE_OK; }
    // SQLite usually hands back a handle even when opening fails, so the close does not depend on
    // ok_. Closing a null handle does nothing.
    ~RawDb() { sqlite3_close(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    bool Ok() const { return ok_; }
    int Exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }
    // First column of every row, as text; a failing statement yields "error: <message>".
    std::vector<std::string> Rows(const std::string& sql) {
        std::vector<std::string> rows;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            return {"error: " + std::string(sqlite3_errmsg(db_))};
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            // SQL NULL arrives as a null pointer, which a string cannot be built from.
            rows.emplace_back(text ? text : "NULL");
        }
        // A step that fails midway adds its message after the rows already read. The message is
        // fetched before finalizing, since later calls on the connection may change it.
        if (rc != SQLITE_DONE) rows.push_back("error: " + std::string(sqlite3_errmsg(db_)));
        sqlite3_finalize(stmt);
        return rows;
    }
    sqlite3* Handle() { return db_; }

private:
    sqlite3* db_ = nullptr;
    bool ok_ = false;
};

}  // namespace PersistTest
