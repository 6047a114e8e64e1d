// The hiscore file's reader and writer, hardened: bounded, regular files only, never a file
// that cannot be read written over, and written through a synced temporary file so that a
// crash or a full disk never loses the old table.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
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

// A save killed between creating its temporary file and the rename leaves the file behind;
// under the folder lock no other save is under way, so every such file is stale.
void RemoveStaleTemporaries(const std::string& path) {
    const std::string folder = FolderOf(path);
    const std::string name = NameOf(path);
    DIR* listing = opendir(folder.c_str());
    if (!listing) return;
    std::vector<std::string> stale;
    while (const dirent* entry = readdir(listing)) {
        if (IsOurTemporary(entry->d_name, name)) stale.push_back(entry->d_name);
    }
    closedir(listing);
    for (const std::string& entry : stale) unlink((folder + "/" + entry).c_str());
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
    std::string bytes(max_bytes, '\0');
    std::size_t got = 0;
    while (got < max_bytes) {
        const ssize_t n = read(fd, bytes.data() + got, max_bytes - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            close(fd);
            return Unreadable(std::strerror(error));
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    bytes.resize(got);
    FileLines result;
    result.lines = SplitLines(bytes);
    return result;
}

std::vector<std::string> ReadLinesFromFile(const std::string& path, std::size_t max_bytes) {
    return ReadFileLines(path, max_bytes, true).lines;
}

bool ReplaceFileWithLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";

    // A link stays a link: the file it leads to is the one replaced.
    std::string target = path;
    struct stat link {};
    if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        char resolved[PATH_MAX];
        if (!realpath(path.c_str(), resolved)) return false;
        target = resolved;
    }

    // A file the player may not read and write stays as it is, and so does one whose mode
    // says read-only: root may open any file, so the mode bits decide. A file that is
    // replaced keeps the mode it had; a new one gets the mode of a plain create.
    const mode_t mask = umask(0);
    umask(mask);
    mode_t mode = 0666 & ~mask;
    struct stat old {};
    if (stat(target.c_str(), &old) == 0) {
        if (!S_ISREG(old.st_mode) || (old.st_mode & 0222) == 0) return false;
        const int probe = open(target.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (probe < 0) return false;
        close(probe);
        mode = old.st_mode & 07777;
    } else if (errno != ENOENT) {
        return false;
    }

    RemoveStaleTemporaries(target);
    std::string temporary = target + ".tmp.XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return false;
    fchmod(fd, mode);  // mkostemp makes the file private
    const bool written = WriteAll(fd, bytes) && fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    if (!written || !closed || rename(temporary.c_str(), target.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    // The rename itself is made durable by syncing the folder; the data is already safe.
    const int folder = open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    return true;
}

// The folder, not the file: the file is replaced by each save, and a lock on the replaced
// file would not stop a game that opens the new one.
FolderLock::FolderLock(const std::string& path)
    : fd_(open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0) return;
    while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) close(fd_);  // closing the folder releases the lock
}

void ReportProblem(const std::string& text) {
    std::fprintf(stderr, "pelloran: %s\n", text.c_str());
}
