/*
 * Records analytics events in an SQLite table and turns them into per-level figures. Record
 * reports an event, then tries to insert it through the lazily opened connection; if that fails
 * the event goes to memory_ instead, so it ends up in one place or the other. Events joins both
 * sources, while ReadFile reads a database through a separate read-only connection.
 * SummariseByLevel works on either result and touches no database.
 */
#include "engine/platform/AnalyticsLog.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/persist/Stores.h"

namespace Engine {

ENGINE_REGISTER_SERVICE(AnalyticsLog);

namespace {
// SQLite fills in the integer key itself when an insert leaves it out, as kInsert does; kSelect
// sorts by it to return rows in the order they were stored.
constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS analytics (id INTEGER PRIMARY KEY, time REAL NOT NULL, kind TEXT NOT NULL, "
    "name TEXT NOT NULL, status INTEGER NOT NULL, value REAL NOT NULL)";
constexpr const char* kInsert =
    "INSERT INTO analytics (time, kind, name, status, value) VALUES (?1, ?2, ?3, ?4, ?5)";
constexpr const char* kSelect = "SELECT time, kind, name, status, value FROM analytics ORDER BY id";

std::string Text(sqlite3_stmt* s, int column) {
    const unsigned char* t = sqlite3_column_text(s, column);
    // SQLite returns null for a NULL value and owns the text it returns, so the text is copied
    // before the next step invalidates it.
    return t ? reinterpret_cast<const char*>(t) : "";
}

// Returns false when the table is missing (a store from before analytics was kept).
bool ReadAll(sqlite3* db, std::vector<AnalyticsEvent>& out) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, kSelect, -1, &s, nullptr) != SQLITE_OK) return false;
    while (sqlite3_step(s) == SQLITE_ROW)
        out.push_back({sqlite3_column_double(s, 0), Text(s, 1), Text(s, 2), sqlite3_column_int(s, 3),
                       sqlite3_column_double(s, 4)});
    sqlite3_finalize(s);
    return true;
}
}  // namespace

AnalyticsLog::AnalyticsLog(Application& app) : app_(app) {}

AnalyticsLog::~AnalyticsLog() {
    if (db_) sqlite3_close(db_);
}

// The log shares the game's database file through a connection of its own, opened on the first
// event so that runs that send none never touch the file.
bool AnalyticsLog::Open() {
    // Opening is tried once per log. A failure is remembered, so later events go to memory without
    // waiting on the file again.
    if (tried_) return db_ != nullptr;
    tried_ = true;
    const std::filesystem::path& file = app_.GetStores().Path();
    // An empty path means there is no file to share, which is not an error and gives no warning.
    if (file.empty()) return false;
    // Without the create flag a missing file stays missing. The timeout lets a statement wait up
    // to 1.5 seconds for another connection's lock.
    if (sqlite3_open_v2(file.string().c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_busy_timeout(db_, 1500) != SQLITE_OK ||
        sqlite3_exec(db_, kCreate, nullptr, nullptr, nullptr) != SQLITE_OK) {
        if (app_.LogEnabled())
            std::fprintf(stderr, "analytics: cannot write to %s (%s); events are kept in memory\n",
                         file.string().c_str(), db_ ? sqlite3_errmsg(db_) : "cannot open");
        warned_ = true;
        // SQLite may hand back a handle even when opening fails, and it must still be closed; the
        // message above has to be read from it first.
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    return true;
}

void AnalyticsLog::Record(const std::string& kind, const std::string& name, int status, double value) {
    // Read once, so the event carries the same time whether it lands in the table or in memory.
    const double time = app_.Time();
    app_.Report("analytics", {{"kind", kind}, {"name", name}, {"status", status}, {"value", value}});
    if (Open()) {
        sqlite3_stmt* s = nullptr;
        bool ok = sqlite3_prepare_v2(db_, kInsert, -1, &s, nullptr) == SQLITE_OK;
        if (ok) {
            sqlite3_bind_double(s, 1, time);
            sqlite3_bind_text(s, 2, kind.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 3, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(s, 4, status);
            sqlite3_bind_double(s, 5, value);
            ok = sqlite3_step(s) == SQLITE_DONE;
        }
        // Also reached when preparing failed; finalizing a null statement does nothing.
        sqlite3_finalize(s);
        if (ok) return;
        // A file another program keeps locked would otherwise hold up every later event too.
        sqlite3_busy_timeout(db_, 0);
        if (!warned_ && app_.LogEnabled()) {
            std::fprintf(stderr, "analytics: an event could not be stored (%s); kept in memory\n",
                         sqlite3_errmsg(db_));
            warned_ = true;
        }
    }
    // Dropping 4096 at once when 8192 are held spreads the cost of shifting the vector over many
    // events.
    if (memory_.size() >= 2 * kKeptInMemory)
        memory_.erase(memory_.begin(), memory_.begin() + static_cast<std::ptrdiff_t>(kKeptInMemory));
    memory_.push_back({time, kind, name, status, value});
}

std::vector<AnalyticsEvent> AnalyticsLog::Events() {
    std::vector<AnalyticsEvent> out;
    // Opens the connection if no event has done so yet. If the table cannot be read, only the
    // events in memory are returned.
    if (Open()) ReadAll(db_, out);
    out.insert(out.end(), memory_.begin(), memory_.end());
    return out;
}

std::vector<AnalyticsEvent> AnalyticsLog::ReadFile(const std::filesystem::path& file) {
    std::vector<AnalyticsEvent> out;
    if (!std::filesystem::is_regular_file(file))
        throw std::runtime_error(file.string() + ": no game data here");
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // The message is copied before closing, since it belongs to the connection.
        std::string error = db ? sqlite3_errmsg(db) : "cannot open";
        sqlite3_close(db);
        throw std::runtime_error(file.string() + ": " + error);
    }
    ReadAll(db, out);
    sqlite3_close(db);
    return out;
}

std::vector<LevelFigures> SummariseByLevel(const std::vector<AnalyticsEvent>& events) {
    // Returns the number after the prefix, or 0 when the name is not a level. The whole rest must
    // be numeric: "Level 12" gives 12, but "Level 12b" gives 0 because only 2 of 3 characters are
    // used. Text or an overflowing number makes stoi throw, which also gives 0.
    auto levelOf = [](const std::string& name, const std::string& prefix) -> int {
        if (name.rfind(prefix, 0) != 0) return 0;
        try {
            size_t used = 0;
            int n = std::stoi(name.substr(prefix.size()), &used);
            return used == name.size() - prefix.size() ? n : 0;
        } catch (const std::exception&) {
            return 0;
        }
    };
    std::map<int, LevelFigures> levels;
    std::map<int, std::vector<double>> durations;
    for (const AnalyticsEvent& e : events) {
        if (e.kind == "progression") {
            const int n = levelOf(e.name, "Level ");
            if (n <= 0) continue;
            LevelFigures& f = levels[n];
            f.level = n;
            f.starts += e.status == 1;
            f.completions += e.status == 2;
            f.fails += e.status == 3;
        } else if (e.kind == "design") {
            const int n = levelOf(e.name, "Levels:Duration:");
            if (n <= 0) continue;
            // A level known only by its durations still gets an entry, with zero counts.
            levels[n].level = n;
            durations[n].push_back(e.value);
        }
    }
    std::vector<LevelFigures> out;
    for (auto& [n, f] : levels) {
        // Levels come out in ascending order, as the map is sorted. One without durations keeps a
        // median of 0.
        auto& d = durations[n];
        if (!d.empty()) {
            std::sort(d.begin(), d.end());
            const size_t m = d.size() / 2;
            // An odd count takes the middle value, an even one the mean of the middle two: 10, 20,
            // 40 gives 20, and 10, 20, 40, 60 gives 30.
            f.medianDuration = d.size() % 2 ? d[m] : (d[m - 1] + d[m]) / 2;
        }
        out.push_back(f);
    }
    return out;
}

}  // namespace Engine
