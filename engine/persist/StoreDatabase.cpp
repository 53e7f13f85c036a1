#include "engine/persist/StoreDatabase.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "engine/core/TextLimits.h"

namespace Engine {

namespace {

// Long enough to ride out a commit of the analytics log or a reader, short enough that a file
// another program keeps locked is reported within two seconds. Once a write has failed that way
// the retries do not wait at all, so the game does not stall at every change.
constexpr int kBusyTimeoutMs = 1500;

// The log is folded back into the file every 64 pages (256 KiB) and cut back to that size, so
// that it never fills a small disk between checkpoints.
constexpr int kCheckpointPages = 64;
constexpr int kLogSizeLimitBytes = 64 * 4096;

bool IsBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Runs on each open and leaves existing tables alone. It does not compare columns: a table with
// another layout passes here and fails when the statements are prepared.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS save_store(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) "
    "WITHOUT ROWID;"
    // No declared type on value: each setting keeps the type it was written with.
    "CREATE TABLE IF NOT EXISTS stored_settings(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
    // Values that could not be used, kept for whoever wants to look at them.
    "CREATE TABLE IF NOT EXISTS set_aside(store TEXT NOT NULL, key TEXT NOT NULL, value, reason TEXT NOT "
    "NULL, "
    "at TEXT NOT NULL);";

// The game's tables, the analytics log's included (it keeps its own connection to this file).
bool IsOurTable(const std::string& name) {
    // Consulted when the file has no application id. A new table must be named here too, or such a
    // file holding it is taken for another program's.
    return name == "save_store" || name == "stored_settings" || name == "set_aside" || name == "analytics";
}

bool IsWrite(StoreDatabase::Statement s) {
    using S = StoreDatabase::Statement;
    // A write listed here is queued when it fails. One left out would run as a read, and its
    // failure would be thrown to the caller.
    return s == S::SavePut || s == S::SaveDelete || s == S::SaveDeleteAll || s == S::SettingPut ||
           s == S::SettingDelete || s == S::SettingDeleteAll;
}

// Relies on the enumerator order: the save_store statements come first and end with SaveDeleteAll.
// One added after that would count as a settings statement.
bool IsSaveTable(StoreDatabase::Statement s) { return s <= StoreDatabase::Statement::SaveDeleteAll; }

// Indexed by the Statement value, so the order must be that of the enumerators. A missing entry
// would still compile and leave a null pointer at the end.
constexpr std::array<const char*, static_cast<size_t>(StoreDatabase::Statement::Count)> kStatements = {
    "SELECT value FROM save_store WHERE key = ?1",
    "SELECT 1 FROM save_store WHERE key = ?1",
    "INSERT INTO save_store(key, value) VALUES (?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
    "DELETE FROM save_store WHERE key = ?1",
    "DELETE FROM save_store",
    "SELECT value FROM stored_settings WHERE key = ?1",
    "SELECT 1 FROM stored_settings WHERE key = ?1",
    "INSERT INTO stored_settings(key, value) VALUES (?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
    "DELETE FROM stored_settings WHERE key = ?1",
    "DELETE FROM stored_settings",
};

constexpr std::array<const char*, 3> kCompanionSuffixes = {"-wal", "-shm", "-journal"};

bool IsDamage(int rc) {
    // Extended codes keep the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267, and 267
    // & 0xff is 11, SQLITE_CORRUPT. Busy or disk-full errors are not damage and must not get the
    // file moved.
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, const char* suffix) {
    return std::filesystem::path(file.native() + suffix);
}

bool Exists(const std::filesystem::path& p) {
    std::error_code ec;
    // symlink_status looks at the link itself, so a dangling link also counts as a taken name.
    const auto type = std::filesystem::symlink_status(p, ec).type();
    return type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::none;
}

std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

// Picks "<file>.corrupt-<stamp>[-n]" so that neither it nor any companion name is taken, then
// moves the companions before the file itself: a leftover write-ahead log next to a fresh file
// would otherwise be replayed into it.
std::filesystem::path MoveAside(const std::filesystem::path& file) {
    const std::string base = file.native() + ".corrupt-" + UtcStamp();
    std::filesystem::path target = base;
    auto taken = [](const std::filesystem::path& p) {
        if (Exists(p)) return true;
        for (const char* s : kCompanionSuffixes)
            if (Exists(WithSuffix(p, s))) return true;
        return false;
    };
    // Two files moved within one second share a stamp: the second finds the plain name taken and
    // gets -1. Once -1000 is taken too, the search ends with an error.
    for (int n = 1; taken(target); ++n) {
        if (n > 1000)
            throw StoreError("thumbduel: the save file " + file.string() +
                             " is damaged and no free name was found to move it to");
        target = base + "-" + std::to_string(n);
    }

    auto move = [&](const std::filesystem::path& from, const std::filesystem::path& to) {
        if (!Exists(from)) return;
        std::error_code ec;
        std::filesystem::rename(from, to, ec);
        if (ec)
            throw StoreError("thumbduel: the save file " + file.string() +
                             " is damaged and could not be moved to " + to.string() + ": " + ec.message());
    };
    for (const char* s : kCompanionSuffixes) move(WithSuffix(file, s), WithSuffix(target, s));
    move(file, target);
    return target;
}

// A file that does not start with the database signature is not one. Checking before the library
// opens it keeps the library from deleting the -wal and -shm files that lie next to it.
bool LacksSignature(const std::filesystem::path& file) {
    static constexpr char kSignature[] = "SQLite format 3";  // with its terminating zero: 16 bytes
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened, such as one that does not exist yet, is left to SQLite, which
    // creates it or reports the real error.
    if (!in) return false;
    char head[sizeof kSignature] = {};
    in.read(head, sizeof head);
    const std::streamsize got = in.gcount();
    if (got == 0) return false;  // an empty file is an empty database
    // A short file fails as well: 7 bytes of text give got = 7, not 16.
    return got != static_cast<std::streamsize>(sizeof head) ||
           std::memcmp(head, kSignature, sizeof head) != 0;
}

bool IsEmptyFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    return std::filesystem::file_size(file, ec) == 0 && !ec;
}

// Runs SQL that may return rows and collects the first column of each.
int Query(sqlite3* db, const char* sql, std::vector<std::string>* rows) {
    // Rows are appended, so callers clear the vector before using it again. SQLITE_DONE becomes
    // SQLITE_OK, which leaves callers one value to test.
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (!rows) continue;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        rows->emplace_back(text ? text : "");
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Joins lambdas into one visitor; a variant type that no lambda accepts fails to compile.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

// The process id lets later calls recognise a forked child, which must not use the inherited
// connection.
StoreDatabase::StoreDatabase(std::filesystem::path path, bool inMemory)
    : path_(std::move(path)), inMemory_(inMemory), ownerProcess_(static_cast<long>(getpid())) {}

std::unique_ptr<StoreDatabase> StoreDatabase::Open(const std::filesystem::path& file) {
    if (file.empty()) throw std::invalid_argument("thumbduel: the save file path is empty");
    std::error_code ec;
    // Made absolute because Run may open the file again later, when the working directory could
    // have changed.
    std::filesystem::path absolute = std::filesystem::absolute(file, ec);
    if (ec) absolute = file;
    const std::filesystem::path folder = absolute.parent_path();
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, ec);
        if (ec)
            throw StoreError("thumbduel: cannot create the save folder " + folder.string() + " for " +
                             absolute.string() + ": " + ec.message());
    }
    std::unique_ptr<StoreDatabase> db(new StoreDatabase(absolute, false));
    db->OpenOrRecover();
    return db;
}

std::unique_ptr<StoreDatabase> StoreDatabase::OpenInMemory() {
    std::unique_ptr<StoreDatabase> db(new StoreDatabase({}, true));
    db->OpenOrRecover();
    return db;
}

StoreDatabase::~StoreDatabase() {
    // In a forked child the handle shares the parent's locks and mapped index; closing it here
    // could checkpoint or unlink files the parent is still using.
    if (static_cast<long>(getpid()) == ownerProcess_) Close();
}

std::optional<std::filesystem::path> StoreDatabase::MovedAside() const {
    std::lock_guard lock(mutex_);
    return movedAside_;
}

void StoreDatabase::OpenOrRecover() {
    std::string error;
    Opened opened = TryOpen(error);
    if ((opened == Opened::Damaged || opened == Opened::Empty || opened == Opened::Foreign) && !inMemory_) {
        SetAside(opened);
        opened = TryOpen(error);
    }
    if (opened != Opened::Ok) Fail(error);
}

StoreDatabase::Opened StoreDatabase::TryOpen(std::string& error) {
    auto give_up = [&](int rc, const std::string& detail) {
        error = detail.empty() ? std::string(sqlite3_errstr(rc)) : detail;
        const Opened result = IsDamage(rc) ? Opened::Damaged : Opened::Failed;
        Close();
        return result;
    };

    // The file gets its first page as it is opened, before anything is stored, so a file of no
    // bytes lost what it held (truncated, or its log belongs to another); starting afresh silently
    // would pass that off as a first launch.
    if (!inMemory_ && IsEmptyFile(path_)) {
        error = "empty file";
        return Opened::Empty;
    }
    if (!inMemory_ && LacksSignature(path_)) {
        error = "not a database";
        return Opened::Damaged;
    }

    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (inMemory_) flags |= SQLITE_OPEN_MEMORY;
    const std::string name = inMemory_ ? ":memory:" : path_.string();
    int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) return give_up(rc, db_ ? sqlite3_errmsg(db_) : "");
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // The file is player-writable; nothing in it should be able to run functions of ours.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    // Until the file is known to be ours, closing must not fold a write-ahead log into it.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    std::vector<std::string> rows;
    rc = Query(db_, "PRAGMA quick_check", &rows);
    if (rc != SQLITE_OK) return give_up(rc, sqlite3_errmsg(db_));
    if (rows.size() != 1 || rows[0] != "ok")
        return give_up(SQLITE_CORRUPT, "quick_check: " + (rows.empty() ? std::string("no result") : rows[0]));

    // A file of another program (or one whose log came from another database) is not ours to
    // change: it is set aside like a damaged one, untouched.
    rows.clear();
    rc = Query(db_, "PRAGMA application_id", &rows);
    if (rc != SQLITE_OK) return give_up(rc, sqlite3_errmsg(db_));
    const long long applicationId = rows.empty() ? 0 : std::atoll(rows[0].c_str());
    rows.clear();
    rc = Query(db_, "SELECT name FROM sqlite_schema WHERE name NOT LIKE 'sqlite%'", &rows);
    if (rc != SQLITE_OK) return give_up(rc, sqlite3_errmsg(db_));
    if (applicationId != kApplicationId) {
        bool ours = applicationId == 0;
        for (const std::string& name : rows) ours = ours && IsOurTable(name);
        if (!ours) {
            error = "not a save file of this game";
            Close();
            return Opened::Foreign;
        }
    }

    rows.clear();
    rc = Query(db_, "PRAGMA journal_mode=WAL", &rows);
    if (rc != SQLITE_OK) return give_up(rc, sqlite3_errmsg(db_));
    if (!inMemory_ && (rows.size() != 1 || rows[0] != "wal"))
        return give_up(SQLITE_CANTOPEN, "cannot switch to the write-ahead journal");
    rc = Query(db_, "PRAGMA synchronous=NORMAL", nullptr);
    if (rc != SQLITE_OK) return give_up(rc, sqlite3_errmsg(db_));
    sqlite3_wal_autocheckpoint(db_, kCheckpointPages);
    rc = Query(db_, ("PRAGMA journal_size_limit=" + std::to_string(kLogSizeLimitBytes)).c_str(), nullptr);
    if (rc != SQLITE_OK) return give_up(rc, sqlite3_errmsg(db_));

    // The tables and the file's mark go in as one commit: a new file gets all of them or none.
    rc = sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return give_up(rc, sqlite3_errmsg(db_));
    rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr);
    // A plain SQL error here or below means the tables exist with a layout we do not know.
    if ((rc & 0xff) == SQLITE_ERROR) return give_up(SQLITE_CORRUPT, sqlite3_errmsg(db_));
    if (rc != SQLITE_OK) return give_up(rc, sqlite3_errmsg(db_));

    if (applicationId != kApplicationId) {
        rc = Query(db_, ("PRAGMA application_id = " + std::to_string(kApplicationId)).c_str(), nullptr);
        if (rc != SQLITE_OK) return give_up(rc, sqlite3_errmsg(db_));
    }
    rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return give_up(rc, sqlite3_errmsg(db_));
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    statements_.assign(kStatements.size(), nullptr);
    for (size_t i = 0; i < kStatements.size(); ++i) {
        rc = sqlite3_prepare_v3(db_, kStatements[i], -1, SQLITE_PREPARE_PERSISTENT, &statements_[i], nullptr);
        if ((rc & 0xff) == SQLITE_ERROR) return give_up(SQLITE_CORRUPT, sqlite3_errmsg(db_));
        if (rc != SQLITE_OK) return give_up(rc, sqlite3_errmsg(db_));
    }
    return Opened::Ok;
}

std::optional<StoreCell> StoreDatabase::Execute(Statement statement,
                                                std::initializer_list<StoreParam> params) {
    std::lock_guard lock(mutex_);
    if (static_cast<long>(getpid()) != ownerProcess_)
        throw std::logic_error("thumbduel: the save file " + path_.string() +
                               " was opened by the parent process; open it again after fork()");
    const std::span<const StoreParam> list(params.begin(), params.size());
    if (IsWrite(statement)) {
        Write(statement, list);
        return std::nullopt;
    }
    // The queue is newer than the table. No outer value means it has nothing on this key, so the
    // table is asked; an outer value holding an empty one means the key was deleted.
    if (auto kept = FromPending(statement, list)) return *kept;
    return Run(statement, list);
}

std::optional<StoreCell> StoreDatabase::Run(Statement statement, std::span<const StoreParam> params) {
    // A failed repair earlier leaves no connection; try again rather than stay broken.
    if (!db_) OpenOrRecover();

    std::optional<StoreCell> result;
    std::string error;
    int rc = TryExecute(statement, params, result, error);
    if (rc != SQLITE_OK && IsDamage(rc) && !inMemory_) {
        Close();
        SetAside(Opened::Damaged);
        OpenOrRecover();
        result.reset();
        rc = TryExecute(statement, params, result, error);
    }
    if (rc != SQLITE_OK && IsBusy(rc)) {
        LockedOut();
        throw StoreError(LockedReason());
    }
    if (rc != SQLITE_OK) Fail(error);
    return result;
}

void StoreDatabase::Write(Statement statement, std::span<const StoreParam> params) {
    PendingWrite w{statement, {}, {}};
    if (!params.empty())
        if (const auto* key = std::get_if<std::string_view>(&params[0])) w.key = std::string(*key);
    if (params.size() > 1)
        std::visit(Overloaded{[&](std::string_view v) { w.value = std::string(v); },
                              [&](std::int64_t v) { w.value = v; }, [&](double v) { w.value = v; }},
                   params[1]);
    if (batchDepth_ == 0 && (pending_.empty() || FlushLocked())) {
        try {
            Run(statement, params);
            return;
        } catch (const StoreError& e) {
            unsavedReason_ = e.what();
        }
    }
    Keep(std::move(w));
    if (batchDepth_ == 0) ReportUnsaved();
}

void StoreDatabase::Keep(PendingWrite w) {
    // Only the newest write of each key matters, so a long outage keeps one entry per key.
    const bool save = IsSaveTable(w.statement);
    const bool all = w.statement == Statement::SaveDeleteAll || w.statement == Statement::SettingDeleteAll;
    std::erase_if(pending_, [&](const PendingWrite& p) {
        return IsSaveTable(p.statement) == save && (all || p.key == w.key);
    });
    pending_.push_back(std::move(w));
}

void StoreDatabase::ReportUnsaved() {
    if (reportedUnsaved_ || pending_.empty()) return;
    reportedUnsaved_ = true;
    std::fprintf(stderr, "%s; the progress is kept in memory and saved at the next change\n",
                 unsavedReason_.c_str());
    std::fflush(stderr);
}

void StoreDatabase::BeginBatch() {
    std::lock_guard lock(mutex_);
    ++batchDepth_;
}

void StoreDatabase::CommitBatch() {
    std::lock_guard lock(mutex_);
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;
    if (static_cast<long>(getpid()) != ownerProcess_) return;
    if (!FlushLocked()) ReportUnsaved();
}

bool StoreDatabase::FlushLocked() {
    // A damaged file found midway is replaced by a fresh one, which ends the transaction: the
    // kept writes then go again, all of them, into the new file.
    for (int attempt = 0; !pending_.empty(); ++attempt) {
        if (!db_) {
            try {
                OpenOrRecover();
            } catch (const StoreError& e) {
                unsavedReason_ = e.what();
                return false;
            }
        }
        // All kept writes in one transaction: they land together or stay kept together.
        if (const int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); rc != SQLITE_OK) {
            unsavedReason_ =
                "thumbduel: cannot use the save file " + path_.string() + ": " + sqlite3_errmsg(db_);
            if (IsBusy(rc)) {
                LockedOut();
                unsavedReason_ = LockedReason();
            }
            return false;
        }
        auto rollBack = [&] {
            if (db_ && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        };
        bool interrupted = false;
        for (const PendingWrite& w : pending_) {
            std::vector<StoreParam> params;
            if (w.statement != Statement::SaveDeleteAll && w.statement != Statement::SettingDeleteAll)
                params.emplace_back(std::string_view(w.key));
            std::visit(Overloaded{[](std::monostate) {},
                                  [&](const std::string& v) { params.emplace_back(std::string_view(v)); },
                                  [&](std::int64_t v) { params.emplace_back(v); },
                                  [&](double v) { params.emplace_back(v); }},
                       w.value);
            try {
                Run(w.statement, params);
            } catch (const StoreError& e) {
                unsavedReason_ = e.what();
                rollBack();
                return false;
            }
            if (!db_ || sqlite3_get_autocommit(db_)) {
                interrupted = true;
                break;
            }
        }
        if (interrupted) {
            if (attempt > 0) return false;
            continue;
        }
        if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            unsavedReason_ =
                "thumbduel: cannot use the save file " + path_.string() + ": " + sqlite3_errmsg(db_);
            rollBack();
            return false;
        }
        pending_.clear();
    }
    if (lockedOut_ && db_) {
        lockedOut_ = false;
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    }
    unsavedReason_.clear();
    if (reportedUnsaved_) {
        reportedUnsaved_ = false;
        std::fprintf(stderr, "thumbduel: the save file %s can be written again; the kept progress is saved\n",
                     path_.c_str());
        std::fflush(stderr);
    }
    return true;
}

bool StoreDatabase::Flush() {
    std::lock_guard lock(mutex_);
    if (static_cast<long>(getpid()) != ownerProcess_ || batchDepth_ > 0) return pending_.empty();
    return FlushLocked();
}

bool StoreDatabase::Unsaved() const {
    std::lock_guard lock(mutex_);
    return !pending_.empty();
}

std::string StoreDatabase::UnsavedReason() const {
    std::lock_guard lock(mutex_);
    return pending_.empty() ? std::string() : unsavedReason_;
}

std::optional<std::optional<StoreCell>> StoreDatabase::FromPending(Statement statement,
                                                                   std::span<const StoreParam> params) const {
    if (pending_.empty() || params.empty()) return std::nullopt;
    const auto* key = std::get_if<std::string_view>(&params[0]);
    if (!key) return std::nullopt;
    const bool save = IsSaveTable(statement);
    const bool has = statement == Statement::SaveHas || statement == Statement::SettingHas;
    // Newest first, so the first match decides. With delete-all queued and then "gold" = 5,
    // reading "gold" gives 5, while "gems" reaches the delete-all and is reported missing without
    // asking the table.
    for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) {
        if (IsSaveTable(it->statement) != save) continue;
        const Statement s = it->statement;
        if (s == Statement::SaveDeleteAll || s == Statement::SettingDeleteAll)
            return std::optional<StoreCell>();
        if (it->key != *key) continue;
        if (s == Statement::SaveDelete || s == Statement::SettingDelete) return std::optional<StoreCell>();
        if (has) return std::optional<StoreCell>(StoreCell(std::int64_t{1}));
        // As the database would give it back: a NaN parameter is stored as NULL.
        return std::optional<StoreCell>(
            std::visit(Overloaded{[](std::monostate) { return StoreCell(); },
                                  [](const std::string& v) { return StoreCell(v); },
                                  [](std::int64_t v) { return StoreCell(v); },
                                  [](double v) { return std::isnan(v) ? StoreCell() : StoreCell(v); }},
                       it->value));
    }
    return std::nullopt;
}

void StoreDatabase::SetAsideValue(bool saveStore, std::string_view key, const std::string& why) {
    std::lock_guard lock(mutex_);
    const std::string where = inMemory_ ? std::string("(in memory)") : path_.string();
    std::fprintf(stderr, "thumbduel: save file %s: \"%s\" %s; set it aside and used the default\n",
                 where.c_str(), Elided(key).c_str(), why.c_str());
    std::fflush(stderr);
    if (!db_) return;
    const std::string table = saveStore ? "save_store" : "stored_settings";
    // A table name cannot be bound, so it is joined in from one of two constants. INSERT with
    // SELECT keeps the value's stored type and copies nothing if the key is missing.
    const std::string sql = "INSERT INTO set_aside(store, key, value, reason, at) SELECT '" + table +
                            "', key, value, ?2, ?3 FROM " + table + " WHERE key = ?1; DELETE FROM " + table +
                            " WHERE key = ?1";
    // Both statements in one transaction: the value is either moved or left where it was.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return;
    bool ok = true;
    const std::string stamp = UtcStamp();
    const char* tail = sql.c_str();
    // Preparing moves tail past one statement, so the first round runs the INSERT and the second
    // the DELETE. A failure in either leads to ROLLBACK.
    while (ok && tail && *tail) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, tail, -1, &stmt, &tail) != SQLITE_OK) {
            ok = false;
            break;
        }
        if (!stmt) break;
        sqlite3_bind_text64(stmt, 1, key.data() ? key.data() : "", key.size(), SQLITE_STATIC, SQLITE_UTF8);
        // The DELETE has just ?1, so its count of 1 skips these two.
        if (sqlite3_bind_parameter_count(stmt) >= 2) {
            sqlite3_bind_text64(stmt, 2, why.data(), why.size(), SQLITE_STATIC, SQLITE_UTF8);
            sqlite3_bind_text64(stmt, 3, stamp.data(), stamp.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
        ok = sqlite3_step(stmt) == SQLITE_DONE;
        sqlite3_finalize(stmt);
    }
    sqlite3_exec(db_, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
}

int StoreDatabase::TryExecute(Statement statement, std::span<const StoreParam> params,
                              std::optional<StoreCell>& result, std::string& error) {
    sqlite3_stmt* stmt = statements_[static_cast<size_t>(statement)];
    // Text is bound without a copy, so the bindings must not outlive this call.
    struct Reset {
        // Done in a destructor so that the early returns are covered. The reset also ends the read
        // a SELECT left open, and a statement cannot be bound again without it.
        sqlite3_stmt* s;
        ~Reset() {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
    } reset{stmt};

    int index = 1;
    for (const StoreParam& param : params) {
        const int rc =
            std::visit(Overloaded{[&](std::string_view text) {
                                      // A null pointer would bind NULL, so an empty view without
                                      // data is bound as empty text.
                                      return sqlite3_bind_text64(stmt, index, text.data() ? text.data() : "",
                                                                 text.size(), SQLITE_STATIC, SQLITE_UTF8);
                                  },
                                  [&](std::int64_t v) { return sqlite3_bind_int64(stmt, index, v); },
                                  [&](double v) { return sqlite3_bind_double(stmt, index, v); }},
                       param);
        if (rc != SQLITE_OK) {
            error = sqlite3_errmsg(db_);
            return rc;
        }
        ++index;
    }

    const int rc = sqlite3_step(stmt);
    // Success with result left empty: a finished write, or a read whose key is missing. A row
    // holding NULL differs and gives a monostate cell.
    if (rc == SQLITE_DONE) return SQLITE_OK;
    if (rc != SQLITE_ROW) {
        error = sqlite3_errmsg(db_);
        return rc;
    }
    switch (sqlite3_column_type(stmt, 0)) {
        case SQLITE_INTEGER:
            result = StoreCell(static_cast<std::int64_t>(sqlite3_column_int64(stmt, 0)));
            break;
        case SQLITE_FLOAT:
            result = StoreCell(sqlite3_column_double(stmt, 0));
            break;
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            // Taking the length from SQLite keeps text with a zero byte whole. The copy is needed
            // because the reset invalidates the pointer.
            result = StoreCell(std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, 0))));
            break;
        }
        case SQLITE_BLOB:
            result = StoreCell(StoreBlob{});
            break;
        default:
            result = StoreCell(std::monostate{});
            break;
    }
    return SQLITE_OK;
}

void StoreDatabase::SetAside(Opened why) {
    movedAside_ = MoveAside(path_);
    const char* what = why == Opened::Foreign ? "belongs to another program"
                       : why == Opened::Empty ? "was empty (0 bytes)"
                                              : "was damaged";
    std::fprintf(stderr, "thumbduel: save file %s; moved it to %s and started a fresh one\n", what,
                 movedAside_->c_str());
    std::fflush(stderr);
}

std::string StoreDatabase::LockedReason() const {
    return "thumbduel: the save file " + path_.string() +
           " is locked by another program (database is locked)";
}

void StoreDatabase::LockedOut() {
    if (lockedOut_ || !db_) return;
    lockedOut_ = true;
    sqlite3_busy_timeout(db_, 0);
}

void StoreDatabase::Close() {
    // Statements go first, because sqlite3_close_v2 keeps the connection alive until the last one
    // is finalized. The null db_ makes the next Run open the file again.
    for (sqlite3_stmt*& stmt : statements_) {
        sqlite3_finalize(stmt);
        stmt = nullptr;
    }
    statements_.clear();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

// Throws the type that Write and FlushLocked catch to keep a change in the queue; for a read it
// reaches the caller.
void StoreDatabase::Fail(const std::string& detail) const {
    const std::string where = inMemory_ ? std::string("(in memory)") : path_.string();
    throw StoreError("thumbduel: cannot use the save file " + where + ": " + detail);
}

}  // namespace Engine
