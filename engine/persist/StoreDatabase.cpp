#include "engine/persist/StoreDatabase.h"

#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace Engine {

namespace {

// Long enough to ride out another instance of the game committing, short enough not to hang.
constexpr int kBusyTimeoutMs = 5000;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS save_store(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) "
    "WITHOUT ROWID;"
    // No declared type on value: each setting keeps the type it was written with.
    "CREATE TABLE IF NOT EXISTS stored_settings(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;";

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
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, const char* suffix) {
    return std::filesystem::path(file.native() + suffix);
}

bool Exists(const std::filesystem::path& p) {
    std::error_code ec;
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
    for (int n = 1; taken(target); ++n) {
        if (n > 1000)
            throw std::runtime_error("thumbduel: the save file " + file.string() +
                                     " is damaged and no free name was found to move it to");
        target = base + "-" + std::to_string(n);
    }

    auto move = [&](const std::filesystem::path& from, const std::filesystem::path& to) {
        if (!Exists(from)) return;
        std::error_code ec;
        std::filesystem::rename(from, to, ec);
        if (ec)
            throw std::runtime_error("thumbduel: the save file " + file.string() +
                                     " is damaged and could not be moved to " + to.string() + ": " +
                                     ec.message());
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
    if (!in) return false;
    char head[sizeof kSignature] = {};
    in.read(head, sizeof head);
    const std::streamsize got = in.gcount();
    if (got == 0) return false;  // an empty file is an empty database
    return got != static_cast<std::streamsize>(sizeof head) ||
           std::memcmp(head, kSignature, sizeof head) != 0;
}

// Runs SQL that may return rows and collects the first column of each.
int Query(sqlite3* db, const char* sql, std::vector<std::string>* rows) {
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

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

StoreDatabase::StoreDatabase(std::filesystem::path path, bool inMemory)
    : path_(std::move(path)), inMemory_(inMemory), ownerProcess_(static_cast<long>(getpid())) {}

std::unique_ptr<StoreDatabase> StoreDatabase::Open(const std::filesystem::path& file) {
    if (file.empty()) throw std::invalid_argument("thumbduel: the save file path is empty");
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(file, ec);
    if (ec) absolute = file;
    const std::filesystem::path folder = absolute.parent_path();
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, ec);
        if (ec)
            throw std::runtime_error("thumbduel: cannot create the save folder " + folder.string() + " for " +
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
    if (opened == Opened::Damaged && !inMemory_) {
        SetAside();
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

    std::vector<std::string> rows;
    rc = Query(db_, "PRAGMA journal_mode=WAL", &rows);
    if (rc != SQLITE_OK) return give_up(rc, sqlite3_errmsg(db_));
    if (!inMemory_ && (rows.size() != 1 || rows[0] != "wal"))
        return give_up(SQLITE_CANTOPEN, "cannot switch to the write-ahead journal");
    rc = Query(db_, "PRAGMA synchronous=NORMAL", nullptr);
    if (rc != SQLITE_OK) return give_up(rc, sqlite3_errmsg(db_));

    rows.clear();
    rc = Query(db_, "PRAGMA quick_check", &rows);
    if (rc != SQLITE_OK) return give_up(rc, sqlite3_errmsg(db_));
    if (rows.size() != 1 || rows[0] != "ok")
        return give_up(SQLITE_CORRUPT, "quick_check: " + (rows.empty() ? std::string("no result") : rows[0]));

    rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr);
    // A plain SQL error here or below means the tables exist with a layout we do not know.
    if ((rc & 0xff) == SQLITE_ERROR) return give_up(SQLITE_CORRUPT, sqlite3_errmsg(db_));
    if (rc != SQLITE_OK) return give_up(rc, sqlite3_errmsg(db_));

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
    // A failed repair earlier leaves no connection; try again rather than stay broken.
    if (!db_) OpenOrRecover();

    std::optional<StoreCell> result;
    std::string error;
    int rc = TryExecute(statement, params, result, error);
    if (rc != SQLITE_OK && IsDamage(rc) && !inMemory_) {
        Close();
        SetAside();
        OpenOrRecover();
        result.reset();
        rc = TryExecute(statement, params, result, error);
    }
    if (rc != SQLITE_OK) Fail(error);
    return result;
}

int StoreDatabase::TryExecute(Statement statement, std::initializer_list<StoreParam> params,
                              std::optional<StoreCell>& result, std::string& error) {
    sqlite3_stmt* stmt = statements_[static_cast<size_t>(statement)];
    // Text is bound without a copy, so the bindings must not outlive this call.
    struct Reset {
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

void StoreDatabase::SetAside() {
    movedAside_ = MoveAside(path_);
    std::fprintf(stderr, "thumbduel: save file was damaged; moved it to %s and started a fresh one\n",
                 movedAside_->c_str());
    std::fflush(stderr);
}

void StoreDatabase::Close() {
    for (sqlite3_stmt*& stmt : statements_) {
        sqlite3_finalize(stmt);
        stmt = nullptr;
    }
    statements_.clear();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void StoreDatabase::Fail(const std::string& detail) const {
    const std::string where = inMemory_ ? std::string("(in memory)") : path_.string();
    throw std::runtime_error("thumbduel: cannot use the save file " + where + ": " + detail);
}

}  // namespace Engine
