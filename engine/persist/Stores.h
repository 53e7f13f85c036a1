#pragma once
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/core/ApplicationParts.h"
#include "engine/persist/SaveStore.h"
#include "engine/persist/StoreDatabase.h"
#include "engine/persist/StoredSettings.h"

namespace Engine {

// The save store and the stored settings, two tables in one database file.
//
// Opening never fails on a damaged file: it is moved aside as "<name>.corrupt-<timestamp>",
// reported once on stderr, and a fresh file takes its place. An unusable location (a folder
// that cannot be created or written) throws std::runtime_error naming the path.
//
// Do not carry an open Stores across fork(). Open it after forking, in the process that uses it;
// a child that needs the stores opens its own, and never touches or destroys the parent's.
class Stores {
public:
    static std::unique_ptr<Stores> Open(const std::filesystem::path& file);
    // Opens FileName() inside dataDir.
    static std::unique_ptr<Stores> OpenInFolder(const std::filesystem::path& dataDir);
    // Nothing is written to disk; for tests and throwaway runs.
    static std::unique_ptr<Stores> OpenInMemory();

    // $XDG_DATA_HOME/thumbduel, else ~/.local/share/thumbduel.
    static std::filesystem::path DefaultDataDir();
    static constexpr const char* FileName() { return "thumbduel.db"; }

    SaveStore& Save() { return save_; }
    StoredSettings& Settings() { return settings_; }
    // The absolute path of the database file; empty when in memory.
    const std::filesystem::path& Path() const { return db_->Path(); }
    // Where a damaged file was moved while these stores were open, if that happened.
    std::optional<std::filesystem::path> MovedAside() const { return db_->MovedAside(); }

    // Writes that failed are kept in memory and tried again at every later write; see
    // StoreDatabase. Flush tries at once (at quit) and says whether everything is on disk.
    bool Flush() { return db_->Flush(); }
    bool Unsaved() const { return db_->Unsaved(); }
    std::string UnsavedReason() const { return db_->UnsavedReason(); }

    explicit Stores(std::unique_ptr<StoreDatabase> db);
    // A last try for anything still unsaved; never throws.
    ~Stores();
    Stores(const Stores&) = delete;
    Stores& operator=(const Stores&) = delete;

private:
    std::unique_ptr<StoreDatabase> db_;
    SaveStore save_;
    StoredSettings settings_;
};

template <>
struct PieceType<Piece::Stores> {
    using Type = Stores;
};

}  // namespace Engine
