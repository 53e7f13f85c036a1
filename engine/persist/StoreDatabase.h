#pragma once
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

// Any failure of the save file that the game cannot repair by itself (an unusable folder, a
// read that fails). Game code lets it reach the player rather than swallow it.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value handed to a statement. Text is bound as a parameter, never spliced into the SQL.
using StoreParam = std::variant<std::string_view, std::int64_t, double>;
// Stands for a blob, which only a hand-edited file holds.
struct StoreBlob {};
// A value read back; monostate stands for NULL.
using StoreCell = std::variant<std::monostate, std::int64_t, double, std::string, StoreBlob>;

// The one SQLite connection behind the save store and the stored settings. It owns the file
// layout: both tables and every statement that touches them, prepared once and reused.
//
// Each statement runs in autocommit mode, so a write is committed when Execute returns. The
// journal is write-ahead with synchronous=NORMAL: a killed process keeps every committed write.
// A power cut may still drop the last few; synchronous=FULL would stop that at about ten times
// the cost of a write.
//
// A damaged file, found on opening or by a later statement, is renamed to
// "<name>.corrupt-<timestamp>" together with its -wal and -shm files, reported once on stderr,
// and replaced by a fresh database. So is a database of another program (one without our
// application id whose tables are not ours): it is never written to. Failures that cannot be
// repaired that way (an unwritable folder) throw StoreError naming the file.
//
// A write that fails (a full disk, a file that became read-only) is not lost: it is kept in
// memory, reads see it, it is reported once on stderr, and every later write and Flush() try
// again to commit it, in order.
//
// fork(): a connection belongs to the process that opened it. A child must open its own after
// fork() and must not use the parent's; doing so throws std::logic_error, and destroying the
// parent's copy in the child leaves the file alone.
class StoreDatabase {
public:
    enum class Statement {
        SaveGet,
        SaveHas,
        SavePut,
        SaveDelete,
        SaveDeleteAll,
        SettingGet,
        SettingHas,
        SettingPut,
        SettingDelete,
        SettingDeleteAll,
        Count
    };

    // Written into every file of ours, so that a file of another program is never taken for one.
    static constexpr std::int32_t kApplicationId = 0x54447531;

    static std::unique_ptr<StoreDatabase> Open(const std::filesystem::path& file);
    static std::unique_ptr<StoreDatabase> OpenInMemory();
    ~StoreDatabase();
    StoreDatabase(const StoreDatabase&) = delete;
    StoreDatabase& operator=(const StoreDatabase&) = delete;

    // Runs one statement with the given parameters (?1, ?2, ...) and returns the first column of
    // its first row, or nothing when it yields no row. Safe to call from several threads.
    std::optional<StoreCell> Execute(Statement statement, std::initializer_list<StoreParam> params);

    // Tries again to commit the writes that failed; true when nothing is left unsaved.
    bool Flush();
    // Writes between BeginBatch and CommitBatch are committed together in one transaction, or,
    // when that fails, all kept in memory as one failed write is: a kill never leaves half of them.
    // Reads in between see them. Batches nest; the outermost commit writes.
    void BeginBatch();
    void CommitBatch();

    // Some write is only in memory; Unsaved() stays true until a retry commits it.
    bool Unsaved() const;
    // Why the last retry failed; empty while nothing is unsaved.
    std::string UnsavedReason() const;

    // Moves a stored value that cannot be used into the table set_aside (with `why`, reported
    // once on stderr), so that the default takes its place without the value being lost.
    // `saveStore` picks the save store's table, else the stored settings'.
    void SetAsideValue(bool saveStore, std::string_view key, const std::string& why);

    // Empty for an in-memory database.
    const std::filesystem::path& Path() const { return path_; }
    // Where the last damaged file was moved, if that happened while this database was open.
    std::optional<std::filesystem::path> MovedAside() const;

private:
    enum class Opened { Ok, Damaged, Empty, Foreign, Failed };
    struct PendingWrite {
        Statement statement;
        std::string key;
        std::variant<std::monostate, std::string, std::int64_t, double> value;
    };

    StoreDatabase(std::filesystem::path path, bool inMemory);
    void OpenOrRecover();
    Opened TryOpen(std::string& error);
    std::optional<StoreCell> Run(Statement statement, std::span<const StoreParam> params);
    int TryExecute(Statement statement, std::span<const StoreParam> params, std::optional<StoreCell>& result,
                   std::string& error);
    void Write(Statement statement, std::span<const StoreParam> params);
    bool FlushLocked();
    void Keep(PendingWrite w);
    void ReportUnsaved();
    // The answer of a read that a kept write decides, if one does.
    std::optional<std::optional<StoreCell>> FromPending(Statement statement,
                                                        std::span<const StoreParam> params) const;
    void SetAside(Opened why);
    void Close();
    // Another program holds the file's write lock: the retries stop waiting for it until a
    // flush gets through.
    void LockedOut();
    std::string LockedReason() const;
    [[noreturn]] void Fail(const std::string& detail) const;

    std::filesystem::path path_;
    bool inMemory_ = false;
    long ownerProcess_ = 0;
    sqlite3* db_ = nullptr;
    std::vector<sqlite3_stmt*> statements_;
    std::optional<std::filesystem::path> movedAside_;
    std::vector<PendingWrite> pending_;
    std::string unsavedReason_;
    bool reportedUnsaved_ = false;
    int batchDepth_ = 0;
    bool lockedOut_ = false;
    mutable std::mutex mutex_;
};

// Commits on Commit() or, at the latest, when it goes out of scope.
class StoreBatch {
public:
    explicit StoreBatch(StoreDatabase& db) : db_(&db) { db.BeginBatch(); }
    ~StoreBatch() {
        try {
            Commit();
        } catch (...) {
        }
    }
    StoreBatch(const StoreBatch&) = delete;
    StoreBatch& operator=(const StoreBatch&) = delete;
    void Commit() {
        if (StoreDatabase* db = std::exchange(db_, nullptr)) db->CommitBatch();
    }

private:
    StoreDatabase* db_;
};

}  // namespace Engine
