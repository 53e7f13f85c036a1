#pragma once
#include <filesystem>
#include <memory>
#include <string>

namespace Engine {

// One game per data folder. Two games writing one save file would each overwrite the other's
// coins with their own, so the second is refused while the first holds this lock. The lock is a
// file lock on "<folder>/thumbduel.lock": the system drops it when the holder exits or is killed,
// so a crash never leaves the folder locked.
class DataFolderLock {
public:
    // Nothing, with `error` set to one line naming the folder, when another process holds it.
    // Throws std::runtime_error when the lock file cannot be made at all.
    static std::unique_ptr<DataFolderLock> Take(const std::filesystem::path& folder, std::string& error);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    static constexpr const char* FileName() { return "thumbduel.lock"; }

private:
    explicit DataFolderLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace Engine
