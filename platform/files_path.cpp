// Where a path leads: its links resolved one part at a time, each followed only where it cannot
// be another account's trap, so that a game run by root never writes through a link that
// another user put in a folder that user can write.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <string>

#include "platform/files_internal.h"

namespace {

// As the kernel counts links on the way (ELOOP beyond this).
constexpr int kMaxLinks = 40;

void AppendParts(const std::string& path, std::deque<std::string>& parts, bool in_front) {
    std::deque<std::string> found;
    std::size_t pos = 0;
    while (pos <= path.size()) {
        const std::size_t slash = path.find('/', pos);
        const std::size_t end = slash == std::string::npos ? path.size() : slash;
        if (end > pos) found.push_back(path.substr(pos, end - pos));
        pos = end + 1;
    }
    if (in_front)
        parts.insert(parts.begin(), found.begin(), found.end());
    else
        parts.insert(parts.end(), found.begin(), found.end());
}

std::string Parent(const std::string& folder) {
    const std::size_t slash = folder.rfind('/');
    return slash == std::string::npos || slash == 0 ? "/" : folder.substr(0, slash);
}

std::string Join(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// Whether nobody but the player and root can add or replace an entry in the folder.
bool ClosedToOthers(int folder) {
    struct stat info {};
    if (fstat(folder, &info) != 0) return false;
    return (info.st_uid == geteuid() || info.st_uid == 0) &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

ResolvedPath Broken(const std::string& problem) {
    ResolvedPath result;
    result.problem = problem;
    return result;
}

int OpenFolder(int from, const char* name) {
    return openat(from, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

}  // namespace

// The walk holds each folder open as it goes and looks at each part through the folder above
// it, so that what was checked is what is used: a folder swapped for a link meanwhile is
// refused, never followed.
ResolvedPath ResolveLinks(const std::string& path, int* folder_fd) {
    *folder_fd = -1;
    std::deque<std::string> rest;
    if (path.empty() || path[0] != '/') {
        char here[PATH_MAX];
        if (!getcwd(here, sizeof here)) return Broken(std::strerror(errno));
        AppendParts(here, rest, false);
    }
    AppendParts(path, rest, false);

    std::string current = "/";  // resolved so far, a folder without links
    int folder = OpenFolder(AT_FDCWD, "/");
    if (folder < 0) return Broken(std::strerror(errno));
    const auto broken = [&folder](const std::string& problem) {
        close(folder);
        return Broken(problem);
    };
    int links = 0;
    bool last_is_link = false;
    while (!rest.empty()) {
        const std::string part = rest.front();
        rest.pop_front();
        if (part == ".") continue;
        if (part == "..") {
            const int up = OpenFolder(folder, "..");
            if (up < 0) return broken(std::strerror(errno));
            close(folder);
            folder = up;
            current = Parent(current);
            continue;
        }
        const std::string next = Join(current, part);
        struct stat info {};
        if (fstatat(folder, part.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) return broken(std::strerror(errno));
            // Missing: the file (to be made), or a folder on the way (nothing can be made).
            ResolvedPath result;
            result.resolved = true;
            result.folder = rest.empty() ? current : next;
            while (rest.size() > 1) {
                result.folder = Join(result.folder, rest.front());
                rest.pop_front();
            }
            result.name = rest.empty() ? part : rest.front();
            result.dangling = last_is_link;
            if (rest.empty())
                *folder_fd = folder;
            else
                close(folder);
            return result;
        }
        if (S_ISLNK(info.st_mode)) {
            if (++links > kMaxLinks) return broken(std::strerror(ELOOP));
            if (info.st_uid != geteuid() && !ClosedToOthers(folder)) {
                return broken("the link " + next + " is another account's (uid " +
                              std::to_string(info.st_uid) + ") in a folder others can write, " +
                              "so it is not followed");
            }
            std::string target(PATH_MAX, '\0');
            const ssize_t length = readlinkat(folder, part.c_str(), target.data(), target.size());
            struct stat again {};
            if (length < 0 || fstatat(folder, part.c_str(), &again, AT_SYMLINK_NOFOLLOW) != 0 ||
                again.st_ino != info.st_ino || again.st_uid != info.st_uid)
                return broken("the link " + next + " changed while it was read");
            target.resize(static_cast<std::size_t>(length));
            if (rest.empty()) last_is_link = true;
            if (!target.empty() && target[0] == '/') {
                close(folder);
                folder = OpenFolder(AT_FDCWD, "/");
                if (folder < 0) return Broken(std::strerror(errno));
                current.assign(1, '/');  // not = "/": gcc 12 warns of a false overlap there
            }
            AppendParts(target, rest, true);
            continue;
        }
        if (rest.empty()) {
            ResolvedPath result;
            result.resolved = true;
            result.folder = current;
            result.name = part;
            *folder_fd = folder;
            return result;
        }
        if (!S_ISDIR(info.st_mode)) return broken(std::strerror(ENOTDIR));
        const int inner = OpenFolder(folder, part.c_str());
        if (inner < 0)
            return broken(errno == ELOOP ? "the folder " + next + " became a link"
                                         : std::strerror(errno));
        close(folder);
        folder = inner;
        current = next;
    }
    return broken("not a file");  // the path names a folder ("/", "a/..")
}

std::string WhyFolderIsMissing(const std::string& folder) {
    // The deepest folder on the way that is there decides whether the next one can be made.
    std::string missing = folder;
    std::string above = Parent(folder);
    struct stat info {};
    while (above != "/" && lstat(above.c_str(), &info) != 0 && errno == ENOENT) {
        missing = above;
        above = Parent(above);
    }
    if (faccessat(AT_FDCWD, above.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return "cannot create the folder " + missing + ": " + std::strerror(errno);
    return "its folder " + folder + " is missing";
}
