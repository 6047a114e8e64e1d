// The hiscore file's reader and writer, hardened: bounded, regular files only, never a file
// that cannot be read written over, and written through a synced temporary file so that a
// crash or a full disk never loses the old table.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"

namespace {

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads at most max_bytes from the start of the file; false with the error on a read error.
bool ReadUpTo(int fd, std::size_t max_bytes, std::string& bytes, int& error) {
    bytes.assign(max_bytes, '\0');
    std::size_t got = 0;
    while (got < max_bytes) {
        const ssize_t n = pread(fd, bytes.data() + got, max_bytes - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            return false;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return true;
}

FileLines Unreadable(const std::string& problem) {
    FileLines result;
    result.readable = false;
    result.problem = problem;
    return result;
}

// A line ends at CR, LF, CR LF, NUL or the end; a CR followed by anything but LF leaves that
// byte to the next line. Each line is decoded from UTF-8.
std::vector<std::string> SplitLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = pos;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n' &&
               bytes[end] != '\0') {
            ++end;
        }
        lines.push_back(TextFromUtf8(bytes.substr(pos, end - pos)));
        pos = end;
        if (pos < bytes.size()) {
            if (bytes[pos] == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n') ++pos;
            ++pos;
        }
    }
    return lines;
}

// mkostemp's names: the file's name, ".tmp." and six letters or digits.
bool IsOurTemporary(const std::string& entry, const std::string& name) {
    const std::string prefix = name + ".tmp.";
    if (entry.size() != prefix.size() + 6 || entry.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < entry.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(entry[i]);
        if (!(c >= '0' && c <= '9') && !(c >= 'A' && c <= 'Z') && !(c >= 'a' && c <= 'z'))
            return false;
    }
    return true;
}

bool IsNumberPart(std::string_view text) {
    for (const char c : text) {
        if (c != '-' && !(c >= '0' && c <= '9')) return false;
    }
    return true;
}

// Whether the bytes can be the start of what a save writes for lines of this shape: line by
// line either the line as it is written now or, where a number is written now, a number, each
// ended by CR LF; the last line may be cut anywhere.
bool HoldsStartOfShape(const std::string& bytes, const std::vector<std::string>& lines) {
    std::size_t pos = 0;
    for (std::size_t k = 0; pos < bytes.size(); ++k) {
        if (k >= lines.size()) return false;
        const std::size_t end = bytes.find("\r\n", pos);
        std::string_view text(bytes.data() + pos,
                              (end == std::string::npos ? bytes.size() : end) - pos);
        bool whole = end != std::string::npos;
        if (!whole && !text.empty() && text.back() == '\r') {
            text.remove_suffix(1);  // cut between the CR and the LF
            whole = true;
        }
        const std::string& now = lines[k];
        const bool number = !now.empty() && IsNumberPart(now);
        const bool fits = number ? IsNumberPart(text) && (!whole || !text.empty())
                                 : (whole ? text == now : now.compare(0, text.size(), text) == 0);
        if (!fits) return false;
        pos = end == std::string::npos ? bytes.size() : end + 2;
    }
    return true;
}

// A killed save leaves its temporary file behind for a while at least this long unchanged
// before a save counts it as left behind: an older game's save, which does not mark its
// temporary file, may be writing it.
constexpr time_t kLeftoverAge = 30;
// A temporary file is never larger than a few tables.
constexpr off_t kLeftoverMaxBytes = 64 * 1024;

// Removes what a save killed between creating its temporary file and the rename left behind,
// and nothing else (see HeldFile::Replace). A live save of this game holds a lock on its
// temporary file from its creation to the rename.
void RemoveLeftovers(const std::string& target, const std::vector<std::string>& lines) {
    const std::string folder = FolderOf(target);
    const std::string name = NameOf(target);
    DIR* listing = opendir(folder.c_str());
    if (!listing) return;  // a folder that cannot be listed keeps them
    std::vector<std::string> candidates;
    while (const dirent* entry = readdir(listing)) {
        if (IsOurTemporary(entry->d_name, name)) candidates.push_back(entry->d_name);
    }
    closedir(listing);
    for (const std::string& entry : candidates) {
        const std::string file = folder + "/" + entry;
        const int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat info {};
        std::string bytes;
        int error = 0;
        const bool left_behind =
            fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
            info.st_nlink == 1 && info.st_size <= kLeftoverMaxBytes &&
            time(nullptr) - info.st_mtime >= kLeftoverAge && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ReadUpTo(fd, static_cast<std::size_t>(kLeftoverMaxBytes), bytes, error) &&
            HoldsStartOfShape(bytes, lines);
        struct stat now {};
        if (left_behind && lstat(file.c_str(), &now) == 0 && now.st_dev == info.st_dev &&
            now.st_ino == info.st_ino) {
            unlink(file.c_str());
        }
        close(fd);
    }
}

bool Fail(std::string* why, const std::string& text) {
    if (why) *why = text;
    return false;
}

// Replaces the file at target, which is not followed if it is a link.
bool ReplaceResolved(const std::string& target, const std::vector<std::string>& lines,
                     std::string* why) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";

    // A file the player may not read and write stays as it is, and so does one whose mode
    // says read-only: root may open any file, so the mode bits decide. A file that is
    // replaced keeps the mode it had; a new one gets the mode of a plain create.
    const mode_t mask = umask(0);
    umask(mask);
    mode_t mode = 0666 & ~mask;
    struct stat old {};
    const bool had_old = lstat(target.c_str(), &old) == 0;
    if (had_old) {
        if (S_ISLNK(old.st_mode)) return Fail(why, "it became a link");
        if (!S_ISREG(old.st_mode)) return Fail(why, "not a regular file");
        if ((old.st_mode & 0222) == 0) return Fail(why, "its mode is read-only");
        const int probe = open(target.c_str(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (probe < 0) return Fail(why, std::strerror(errno));
        close(probe);
        mode = old.st_mode & 07777;
    } else if (errno != ENOENT) {
        return Fail(why, std::strerror(errno));
    }

    RemoveLeftovers(target, lines);
    std::string temporary = target + ".tmp.XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return Fail(why,
                    "cannot create a file in its folder: " + std::string(std::strerror(errno)));
    flock(fd, LOCK_EX | LOCK_NB);  // marks it as a live save's until the rename
    // The owner first: a change of owner clears the set-id bits that the mode then restores.
    if (had_old && fchown(fd, old.st_uid, old.st_gid) != 0 &&
        fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
        // Neither may be set: the file becomes the player's, as any file the player makes.
    }
    fchmod(fd, mode);  // mkostemp makes the file private
    const bool written = WriteAll(fd, bytes) && fsync(fd) == 0;
    const int write_error = errno;
    const bool closed = close(fd) == 0;
    if (!written || !closed) {
        unlink(temporary.c_str());
        return Fail(why, std::strerror(written ? errno : write_error));
    }
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        unlink(temporary.c_str());
        return Fail(why, std::strerror(error));
    }
    // The rename itself is made durable by syncing the folder; the data is already safe.
    const int folder = open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    return true;
}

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

FileLines ReadFileLines(const std::string& path, std::size_t max_bytes, bool create_missing) {
    // O_NONBLOCK keeps a FIFO from hanging the open; it is refused below as not regular.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        struct stat link {};
        if (error != ENOENT) return Unreadable(std::strerror(error));
        // A link to nothing is left alone: creating the file would create it wherever the
        // link points.
        if (lstat(path.c_str(), &link) == 0) return Unreadable("a link to a missing file");
        if (create_missing) {
            const int made =
                open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (made >= 0) close(made);
        }
        return {};
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return Unreadable("not a regular file");
    }
    std::string bytes;
    int error = 0;
    const bool read = ReadUpTo(fd, max_bytes, bytes, error);
    close(fd);
    if (!read) return Unreadable(std::strerror(error));
    FileLines result;
    result.lines = SplitLines(bytes);
    return result;
}

std::vector<std::string> ReadLinesFromFile(const std::string& path, std::size_t max_bytes) {
    return ReadFileLines(path, max_bytes, true).lines;
}

bool ReplaceFileWithLines(const std::string& path, const std::vector<std::string>& lines) {
    // A link stays a link: the file it leads to is the one replaced.
    std::string target = path;
    struct stat link {};
    if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        char resolved[PATH_MAX];
        if (!realpath(path.c_str(), resolved)) return false;
        target = resolved;
    }
    return ReplaceResolved(target, lines, nullptr);
}

// The folder's lock is the one older games take on the folder of the path as given; the file's
// own lock holds where the folder cannot be opened. A lock on the file alone would not do: the
// file is replaced by each save, so the lock is checked to be on the file now at the path.
HeldFile::HeldFile(const std::string& path, int max_wait_ms) : target_(path) {
    const long long deadline = MonotonicMilliseconds() + max_wait_ms;
    struct stat link {};
    if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        char resolved[PATH_MAX];
        if (!realpath(path.c_str(), resolved)) {
            state_ = State::Unreadable;
            problem_ = errno == ENOENT ? "a link to a missing file" : std::strerror(errno);
            return;
        }
        target_ = resolved;
    }
    folder_fd_ = open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_fd_ >= 0 && LockBefore(folder_fd_, deadline) == EWOULDBLOCK) {
        state_ = State::Busy;
        problem_ = "another program kept its folder locked";
        return;
    }
    for (;;) {
        // O_NONBLOCK keeps a FIFO from hanging the open; it is refused below as not regular.
        file_fd_ = open(target_.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (file_fd_ < 0 && errno == ENOENT) {
            file_fd_ =
                open(target_.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (file_fd_ < 0 && errno == EEXIST) continue;
            if (file_fd_ < 0) {
                state_ = State::Failed;
                problem_ = std::string("cannot create it: ") + std::strerror(errno);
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
        if (lstat(target_.c_str(), &now) == 0 && now.st_dev == info.st_dev &&
            now.st_ino == info.st_ino)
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
    return ReplaceResolved(target_, lines, &problem_);
}

void ReportProblem(const std::string& text) {
    std::fprintf(stderr, "pelloran: %s\n", text.c_str());
}
