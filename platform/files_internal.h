// What the hiscore file's safe forms share among their files (files_*.cpp); not for the game.
// Every one of them works on a file as a folder and a name in it, the folder held open, so
// that no link is met again once the path was resolved.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/files.h"

// files_path.cpp: a path with its links resolved, the one place where links are followed.
struct ResolvedPath {
    bool resolved = false;  // false: a link was not followed or the path is broken (problem)
    std::string problem;
    std::string folder;     // absolute, without links; it may be missing
    std::string name;       // the file's name in it; the file may be missing
    bool dangling = false;  // the path's last part is a link to nothing (a missing file)
};
// Resolves the path part by part, following a link only where no other account can have put it
// there: the link belongs to the player (the effective user), or the folder holding it can be
// written by nobody but the player and root (owned by one of them, no group or other write bit).
// Anything else leaves the path unresolved, with the link and why in the problem. Where the
// path resolves and its folder is there, *folder_fd is that folder opened with O_PATH for the
// *at calls (the caller closes it); else -1.
ResolvedPath ResolveLinks(const std::string& path, int* folder_fd);
// Why a folder that a file should be made in is missing: the folder that cannot be made and
// why (the permission of the folder above it, say), or only that it is missing.
std::string WhyFolderIsMissing(const std::string& folder);

// files_read.cpp: bounded reads.
FileLines Unreadable(const std::string& problem);
// Reads at most max_bytes from the start of the file; false with the error on a read error.
bool ReadUpTo(int fd, std::size_t max_bytes, std::string& bytes, int& error);
// A line ends at CR, LF, CR LF, NUL or the end; each line is decoded from UTF-8.
std::vector<std::string> SplitLines(const std::string& bytes);

// files_temporaries.cpp: the save's own temporary files.
struct Temporary {
    int fd = -1;       // open for writing, locked while the save lives
    std::string name;  // its name in the folder; empty while it has none yet
};
// A new temporary file for the file `name` in the folder (an O_PATH descriptor), with the mode;
// fd -1 and errno on failure. Where the system allows, it has no name until NameTemporary.
Temporary CreateTemporary(int folder, const std::string& name, mode_t mode);
// Gives the written temporary file its name (a no-op where it was made with one); false with
// errno on failure.
bool NameTemporary(int folder, const std::string& name, Temporary& temporary);
// Removes the temporary files of `name` that a killed save of this game left in the folder,
// and nothing else; `lines` are what the save writes now (a leftover holds the start of them).
void RemoveLeftovers(int folder, const std::string& name, const std::vector<std::string>& lines);

// files_replace.cpp: replaces the file `name` of the folder (an O_PATH descriptor) with the
// lines; false with why on failure, the old file then as it was.
bool ReplaceInFolder(int folder, const std::string& name, const std::vector<std::string>& lines,
                     std::string* why);
