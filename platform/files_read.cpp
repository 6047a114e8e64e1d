// The hiscore file's bounded read: regular files only, at most a given number of bytes, split
// into lines as ReadLine splits them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/files_internal.h"
#include "platform/text.h"

FileLines Unreadable(const std::string& problem) {
    FileLines result;
    result.readable = false;
    result.problem = problem;
    return result;
}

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

// A CR followed by anything but LF leaves that byte to the next line.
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

FileLines ReadFileLines(const std::string& path, std::size_t max_bytes, bool create_missing) {
    int folder = -1;
    const ResolvedPath where = ResolveLinks(path, &folder);
    if (!where.resolved) return Unreadable(where.problem);
    if (folder < 0) {
        // A missing folder holds no file, and none can be made in it.
        return where.dangling ? Unreadable("a link to a missing file") : FileLines{};
    }
    // O_NONBLOCK keeps a FIFO from hanging the open; it is refused below as not regular.
    const int fd =
        openat(folder, where.name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error != ENOENT || where.dangling) {
            close(folder);
            // A link to nothing is left alone: creating the file would create it wherever the
            // link points.
            if (error == ENOENT) return Unreadable("a link to a missing file");
            return Unreadable(error == ELOOP ? "it became a link" : std::strerror(error));
        }
        if (create_missing) {
            const int made = openat(folder, where.name.c_str(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (made >= 0) close(made);
        }
        close(folder);
        return {};
    }
    close(folder);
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
