// The save's own temporary files: how one is made and named, and how one that a killed save
// left behind is told from everything else and removed.
//
// A temporary file of PELLORAN.dat is named PELLORAN.dat.tmp.<its inode number, 16 hex
// digits>.<6 random letters or digits>. Only the file that really has that inode number fits
// its name, so no file that a user makes or copies by hand can pass for one. Where the system
// allows, the file is made without a name (O_TMPFILE), written and synced, and only then
// given its name: a save killed before that leaves nothing behind.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files_internal.h"

namespace {

constexpr std::size_t kInodeDigits = 16;
constexpr std::size_t kTailLength = 6;
constexpr char kTailLetters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// A live save's temporary file is locked from its making until it is closed, and renamed right
// after; one unchanged this long belongs to no live save.
constexpr time_t kLeftoverAge = 30;
// A temporary file is never larger than a few tables.
constexpr off_t kLeftoverMaxBytes = 64 * 1024;

std::string RandomTail() {
    unsigned char bytes[kTailLength] = {};
    if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        std::uint64_t mixed = static_cast<std::uint64_t>(now.tv_nsec) * 0x9E3779B97F4A7C15ull ^
                              static_cast<std::uint64_t>(getpid()) << 32;
        for (unsigned char& b : bytes) {
            b = static_cast<unsigned char>(mixed >> 56);
            mixed = mixed * 6364136223846793005ull + 1442695040888963407ull;
        }
    }
    std::string tail;
    for (const unsigned char b : bytes) tail += kTailLetters[b % (sizeof kTailLetters - 1)];
    return tail;
}

std::string TemporaryName(const std::string& name, ino_t inode, const std::string& tail) {
    char digits[kInodeDigits + 1];
    std::snprintf(digits, sizeof digits, "%016" PRIx64, static_cast<std::uint64_t>(inode));
    return name + ".tmp." + digits + "." + tail;
}

bool IsTailLetter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Whether the entry is named as a temporary file of `name`; then the inode its name gives.
bool ParseTemporaryName(const std::string& entry, const std::string& name, ino_t& inode) {
    const std::string prefix = name + ".tmp.";
    if (entry.size() != prefix.size() + kInodeDigits + 1 + kTailLength ||
        entry.compare(0, prefix.size(), prefix) != 0 || entry[prefix.size() + kInodeDigits] != '.')
        return false;
    std::uint64_t value = 0;
    for (std::size_t i = prefix.size(); i < prefix.size() + kInodeDigits; ++i) {
        const char c = entry[i];
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) return false;
        value = value << 4 | static_cast<std::uint64_t>(digit);
    }
    for (std::size_t i = entry.size() - kTailLength; i < entry.size(); ++i) {
        if (!IsTailLetter(entry[i])) return false;
    }
    inode = static_cast<ino_t>(value);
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

// An unnamed file can be given a name through /proc/self/fd.
bool CanNameUnnamedFiles() {
    return access("/proc/self/fd", X_OK) == 0;
}

// Where files cannot be made without a name: one is made under a passing name (the older
// games' form) and given its own name at once, the passing name then removed. A save killed in
// between leaves that empty file under the passing name, which no save removes.
Temporary CreateNamed(int folder, const std::string& name, mode_t mode) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string passing = name + ".tmp." + RandomTail();
        const std::string tail = RandomTail();
        const int fd = openat(folder, passing.c_str(),
                              O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return {};
        struct stat info {};
        Temporary temporary;
        if (fstat(fd, &info) == 0) {
            std::string own = TemporaryName(name, info.st_ino, tail);
            for (int again = 0; again < 100; ++again) {
                if (linkat(folder, passing.c_str(), folder, own.c_str(), 0) == 0) {
                    temporary.name = own;
                    break;
                }
                if (errno != EEXIST) break;
                own = TemporaryName(name, info.st_ino, RandomTail());
            }
        }
        const int error = errno;
        unlinkat(folder, passing.c_str(), 0);
        if (temporary.name.empty()) {
            close(fd);
            errno = error;
            return {};
        }
        flock(fd, LOCK_EX | LOCK_NB);  // marks it as a live save's
        temporary.fd = fd;
        return temporary;
    }
    errno = EEXIST;
    return {};
}

}  // namespace

Temporary CreateTemporary(int folder, const std::string& name, mode_t mode) {
    if (CanNameUnnamedFiles()) {
        Temporary temporary;
        temporary.fd = openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
        if (temporary.fd >= 0) {
            flock(temporary.fd, LOCK_EX | LOCK_NB);  // marks it as a live save's
            return temporary;
        }
        // Filesystems without unnamed files refuse the flag in one of these ways.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return {};
    }
    return CreateNamed(folder, name, mode);
}

bool NameTemporary(int folder, const std::string& name, Temporary& temporary) {
    if (!temporary.name.empty()) return true;
    struct stat info {};
    if (fstat(temporary.fd, &info) != 0) return false;
    const std::string handle = "/proc/self/fd/" + std::to_string(temporary.fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string own = TemporaryName(name, info.st_ino, RandomTail());
        if (linkat(AT_FDCWD, handle.c_str(), folder, own.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temporary.name = own;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

// A live save of this game holds a lock on its temporary file while it writes it.
void RemoveLeftovers(int folder, const std::string& name, const std::vector<std::string>& lines) {
    const int listing_fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing_fd < 0) return;  // a folder that cannot be listed keeps them
    DIR* listing = fdopendir(listing_fd);
    if (!listing) {
        close(listing_fd);
        return;
    }
    std::vector<std::pair<std::string, ino_t>> candidates;
    while (const dirent* entry = readdir(listing)) {
        ino_t inode = 0;
        if (ParseTemporaryName(entry->d_name, name, inode))
            candidates.emplace_back(entry->d_name, inode);
    }
    closedir(listing);
    for (const auto& [entry, inode] : candidates) {
        const int fd =
            openat(folder, entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat info {};
        std::string bytes;
        int error = 0;
        const bool left_behind =
            fstat(fd, &info) == 0 && info.st_ino == inode && S_ISREG(info.st_mode) &&
            info.st_uid == geteuid() && info.st_nlink == 1 && info.st_size <= kLeftoverMaxBytes &&
            time(nullptr) - info.st_mtime >= kLeftoverAge && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ReadUpTo(fd, static_cast<std::size_t>(kLeftoverMaxBytes), bytes, error) &&
            HoldsStartOfShape(bytes, lines);
        struct stat now {};
        if (left_behind && fstatat(folder, entry.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
            now.st_dev == info.st_dev && now.st_ino == info.st_ino) {
            unlinkat(folder, entry.c_str(), 0);
        }
        close(fd);
    }
}
