/*
 * Hands Application a function, during static initialization, that opens the stores its options
 * ask for and publishes them as pieces. It also works out the default data folder. Both stores
 * work through the one database that Stores owns.
 */
#include "engine/persist/Stores.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "engine/core/Application.h"

namespace Engine {

namespace {
[[maybe_unused]] const bool g_provided = [] {
    Application::ProvideStores([](Application& app) {
        const ApplicationOptions& o = app.Options();
        std::shared_ptr<Stores> stores =
            o.inMemoryStores ? Stores::OpenInMemory()
                             : Stores::OpenInFolder(o.dataDir.empty() ? Stores::DefaultDataDir() : o.dataDir);
        // These are raw pointers into one object, so the shared_ptr returned below must outlive
        // every use of them. Converted to shared_ptr<void>, it still runs ~Stores at the end.
        app.SetPiece(Piece::Stores, stores.get());
        app.SetPiece(Piece::Save, &stores->Save());
        app.SetPiece(Piece::Settings, &stores->Settings());
        return std::shared_ptr<void>(std::move(stores));
    });
    return true;
}();
}  // namespace

// Needs a non-null db. Members are built in declaration order, so db_ is set before the two stores
// bind references to it, and it is destroyed after them.
Stores::Stores(std::unique_ptr<StoreDatabase> db) : db_(std::move(db)), save_(*db_), settings_(*db_) {}

Stores::~Stores() {
    try {
        // An exception leaving a destructor would end the process, so a failing last flush is
        // swallowed.
        if (db_) db_->Flush();
    } catch (...) {
    }
}

std::unique_ptr<Stores> Stores::Open(const std::filesystem::path& file) {
    return std::make_unique<Stores>(StoreDatabase::Open(file));
}

std::unique_ptr<Stores> Stores::OpenInFolder(const std::filesystem::path& dataDir) {
    return Open(dataDir / FileName());
}

std::unique_ptr<Stores> Stores::OpenInMemory() {
    return std::make_unique<Stores>(StoreDatabase::OpenInMemory());
}

std::filesystem::path Stores::DefaultDataDir() {
    // A relative XDG_DATA_HOME is invalid and ignored, as the convention asks.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        std::filesystem::path dir(xdg);
        if (dir.is_absolute()) return dir / "thumbduel";
    }
    std::filesystem::path home;
    if (const char* env = std::getenv("HOME"); env && *env) {
        home = env;
    } else {
        std::vector<char> buffer(16384);
        passwd entry{};
        passwd* found = nullptr;
        // The entry's strings live in buffer, so pw_dir is copied into home before buffer goes out
        // of scope.
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
            found->pw_dir && *found->pw_dir)
            home = found->pw_dir;
    }
    if (home.empty())
        throw std::runtime_error("thumbduel: no home folder for the save file; set HOME or XDG_DATA_HOME");
    return home / ".local" / "share" / "thumbduel";
}

}  // namespace Engine
