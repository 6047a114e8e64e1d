// The hiscore file's replacement: written whole to a synced temporary file beside it, then
// renamed over it, so that a crash or a full disk never loses the old table; a file that may
// not be written stays as it is.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/files_internal.h"

namespace {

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

bool Fail(std::string* why, const std::string& text) {
    if (why) *why = text;
    return false;
}

}  // namespace

bool ReplaceInFolder(int folder, const std::string& name, const std::vector<std::string>& lines,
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
    const bool had_old = fstatat(folder, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (had_old) {
        if (S_ISLNK(old.st_mode)) return Fail(why, "it became a link");
        if (!S_ISREG(old.st_mode)) return Fail(why, "not a regular file");
        if ((old.st_mode & 0222) == 0) return Fail(why, "its mode is read-only");
        const int probe =
            openat(folder, name.c_str(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (probe < 0) return Fail(why, std::strerror(errno));
        close(probe);
        mode = old.st_mode & 07777;
    } else if (errno != ENOENT) {
        return Fail(why, std::strerror(errno));
    }

    RemoveLeftovers(folder, name, lines);
    Temporary temporary = CreateTemporary(folder, name, 0600);
    if (temporary.fd < 0)
        return Fail(why,
                    "cannot create a file in its folder: " + std::string(std::strerror(errno)));
    // The owner first: a change of owner clears the set-id bits that the mode then restores.
    if (had_old && fchown(temporary.fd, old.st_uid, old.st_gid) != 0 &&
        fchown(temporary.fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
        // Neither may be set: the file becomes the player's, as any file the player makes.
    }
    fchmod(temporary.fd, mode);
    bool done = WriteAll(temporary.fd, bytes) && fsync(temporary.fd) == 0 &&
                NameTemporary(folder, name, temporary);
    int error = errno;
    if (close(temporary.fd) != 0 && done) {
        done = false;
        error = errno;
    }
    if (done && renameat(folder, temporary.name.c_str(), folder, name.c_str()) != 0) {
        done = false;
        error = errno;
    }
    if (!done) {
        if (!temporary.name.empty()) unlinkat(folder, temporary.name.c_str(), 0);
        return Fail(why, std::strerror(error));
    }
    // The rename itself is made durable by syncing the folder; the data is already safe.
    const int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing >= 0) {
        fsync(listing);
        close(listing);
    }
    return true;
}

bool ReplaceFileWithLines(const std::string& path, const std::vector<std::string>& lines) {
    int folder = -1;
    const ResolvedPath where = ResolveLinks(path, &folder);
    if (folder < 0) return false;
    if (where.dangling) {
        close(folder);
        return false;
    }
    const bool replaced = ReplaceInFolder(folder, where.name, lines, nullptr);
    close(folder);
    return replaced;
}
