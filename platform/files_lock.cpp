// A save's hold on the hiscore file: its folder's lock and the file's own, each waited for a
// bounded time, held from the read to the rename.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/files_internal.h"

namespace {

long long MonotonicMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// An exclusive lock on fd, tried again every few milliseconds until the deadline: 0 once
// held, EWOULDBLOCK when another holds it still at the deadline, else the error.
int LockBefore(int fd, long long deadline) {
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return errno;
        if (MonotonicMilliseconds() >= deadline) return EWOULDBLOCK;
        const timespec pause{0, 10 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
}

}  // namespace

// The folder's lock is the one older games take; the file's own lock holds where the folder
// cannot be opened. A lock on the file alone would not do: the file is replaced by each save,
// so the lock is checked to be on the file now at the path.
HeldFile::HeldFile(const std::string& path, int max_wait_ms) {
    const long long deadline = MonotonicMilliseconds() + max_wait_ms;
    const ResolvedPath where = ResolveLinks(path, &path_fd_);
    if (!where.resolved || where.dangling) {
        state_ = State::Unreadable;
        problem_ = where.resolved ? "a link to a missing file" : where.problem;
        return;
    }
    name_ = where.name;
    if (path_fd_ < 0) {
        state_ = State::Failed;
        problem_ = WhyFolderIsMissing(where.folder);
        return;
    }
    folder_fd_ = openat(path_fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_fd_ >= 0 && LockBefore(folder_fd_, deadline) == EWOULDBLOCK) {
        state_ = State::Busy;
        problem_ = "another program kept its folder locked";
        return;
    }
    for (;;) {
        // O_NONBLOCK keeps a FIFO from hanging the open; it is refused below as not regular.
        file_fd_ = openat(path_fd_, name_.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (file_fd_ < 0 && errno == ENOENT) {
            file_fd_ = openat(path_fd_, name_.c_str(),
                              O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (file_fd_ < 0 && errno == EEXIST) continue;
            if (file_fd_ < 0) {
                state_ = State::Failed;
                problem_ = errno == ENOENT
                               ? WhyFolderIsMissing(where.folder)
                               : std::string("cannot create it: ") + std::strerror(errno);
                return;
            }
        } else if (file_fd_ < 0) {
            state_ = State::Unreadable;
            problem_ = errno == ELOOP ? "it became a link" : std::strerror(errno);
            return;
        }
        struct stat info {};
        if (fstat(file_fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
            state_ = State::Unreadable;
            problem_ = "not a regular file";
            return;
        }
        const int error = LockBefore(file_fd_, deadline);
        if (error == EWOULDBLOCK) {
            state_ = State::Busy;
            problem_ = "another program kept it locked";
            return;
        }
        if (error != 0 && folder_fd_ < 0) {
            state_ = State::Failed;
            problem_ = std::string("cannot lock it: ") + std::strerror(error);
            return;
        }
        // Another save may have replaced the file while this one waited: then the lock is on
        // the old file, and the new one is locked in its place.
        struct stat now {};
        if (fstatat(path_fd_, name_.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
            now.st_dev == info.st_dev && now.st_ino == info.st_ino)
            break;
        close(file_fd_);
        file_fd_ = -1;
    }
    state_ = State::Held;
}

HeldFile::~HeldFile() {
    // Closing releases the locks.
    if (file_fd_ >= 0) close(file_fd_);
    if (folder_fd_ >= 0) close(folder_fd_);
    if (path_fd_ >= 0) close(path_fd_);
}

FileLines HeldFile::ReadLines(std::size_t max_bytes) const {
    if (state_ != State::Held) return Unreadable(problem_);
    std::string bytes;
    int error = 0;
    if (!ReadUpTo(file_fd_, max_bytes, bytes, error)) return Unreadable(std::strerror(error));
    FileLines result;
    result.lines = SplitLines(bytes);
    return result;
}

bool HeldFile::Replace(const std::vector<std::string>& lines) {
    if (state_ != State::Held) return false;
    return ReplaceInFolder(path_fd_, name_, lines, &problem_);
}
