/*
 * Holds an exclusive flock on one file in the data folder for as long as an object lives. Take
 * opens the file and tries the lock without waiting; on success the open descriptor passes to the
 * object, whose destructor closes it and so lets the lock go.
 */
#include "engine/persist/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace Engine {

std::unique_ptr<DataFolderLock> DataFolderLock::Take(const std::filesystem::path& folder,
                                                     std::string& error) {
    std::error_code ec;
    // A failure here surfaces in the open below, which throws when the folder is missing.
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path file = folder / FileName();
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        throw std::runtime_error("thumbduel: cannot make the lock file " + file.string() + ": " +
                                 std::strerror(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, since pread and close may overwrite errno.
        const int why = errno;
        // The holder wrote its process id into the file; it only helps the message.
        char held[32] = {};
        const ssize_t n = ::pread(fd, held, sizeof held - 1, 0);
        ::close(fd);
        if (why != EWOULDBLOCK)
            throw std::runtime_error("thumbduel: cannot lock " + file.string() + ": " + std::strerror(why));
        std::string holder(held, n > 0 ? static_cast<size_t>(n) : 0);
        while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
        error = "thumbduel: the data folder " + folder.string() + " is in use by another game" +
                (holder.empty() ? std::string() : " (process " + holder + ")") +
                "; one game per data folder, so this one does not start";
        return nullptr;
    }
    const std::string pid = std::to_string(static_cast<long>(getpid())) + "\n";
    // Reached only with the lock held, so a refused game leaves the holder's id alone. Without the
    // cut, "99\n" written over "12345\n" would leave "99\n45\n".
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace Engine
