// Text files. The numbered files, one line at a time, are the platform's plain file service;
// the game itself no longer calls them (the end path closes them, the tests use them). The
// hiscore file goes through the safe forms below.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// Creates or empties the file and opens it for writing; the number holds no file on failure.
void CreateNewFile(int number, const std::string& path);
// Opens an existing file for reading at its start, or creates it empty when missing.
void OpenOrCreateFile(int number, const std::string& path);
// Writes the text (UTF-8, no byte-order mark) and CR LF through a 4096-byte buffer.
void WriteLine(int number, const std::string& text);
// The next line, decoded from UTF-8 (TextFromUtf8), without its ending (CR, LF, CR LF, NUL or
// end of file); "" at the end.
std::string ReadLine(int number);
// Writes out what is buffered and closes the file.
void CloseFile(int number);

// The per-user folder of the game's data: $XDG_DATA_HOME/pelloran, else
// ~/.local/share/pelloran; created when missing. The headless runner points it elsewhere.
std::string GetDataDirectory();
void SetDataDirectory(const std::string& directory);

// The hiscore file's safe forms (the loader and the writer use these): the bounded read
// (files_read.cpp), the replacement (files_replace.cpp) with its temporary files
// (files_temporaries.cpp) and the save's locks (files_lock.cpp). Each resolves the path's links
// in one place (files_path.cpp), following a link only where no other account can have put it:
// the link is the player's (the effective user's), or the folder holding it can be written by
// nobody but the player and root. A link another account may have planted is not followed,
// and the file counts as one that cannot be read.
// What a read found: the lines, or that something is there that cannot be read.
struct FileLines {
    std::vector<std::string> lines;
    bool readable = true;  // false: the path holds something that could not be read
    std::string problem;   // then why, in a few words
};
// Reads at most max_bytes of a regular file, opened for reading only, and splits them into
// lines ended as ReadLine ends them; the rest of a longer file counts as its end. A missing
// file reads as no lines; with create_missing it is created empty, as a regular file of its
// own folder and never through a link. A file without read permission, a read error, a link
// to nothing, a link not followed and anything that is not a regular file read as not
// readable, with no lines.
FileLines ReadFileLines(const std::string& path, std::size_t max_bytes, bool create_missing);
// The lines of ReadFileLines(path, max_bytes, true); the tests' short form, the game itself
// calls ReadFileLines.
std::vector<std::string> ReadLinesFromFile(const std::string& path, std::size_t max_bytes);
// Writes the lines, each followed by CR LF, to a temporary file beside the file, flushes and
// syncs it, then renames it over the file, keeping the old file's mode and, where the process
// may set them, its owner and group. A link is followed as above: its target is replaced and
// the link stays. Temporary files that a killed save left behind are removed first (see
// HeldFile::Replace for which count as such). A file that may not be read and written, or
// whose mode has no write bit (even for root), is left alone, as is a link to nothing or one
// not followed. On any failure the temporary file is removed, the old file stays as it was
// and the result is false. (The game saves through HeldFile; the tests call this directly.)
bool ReplaceFileWithLines(const std::string& path, const std::vector<std::string>& lines);

// A save's hold on the file from its read to its rename, so that two games never read, change
// and write the same file at once. The links are resolved once, when the hold is taken: the
// read, the locks, the sweep and the rename all work on the file they led to then, in that
// file's folder, which is held open. Two locks are taken, each waited for at most until
// max_wait_ms have passed: the folder's (the lock older games take; skipped where the folder
// cannot be opened for reading, as in one that can be written but not listed) and the file's
// own, on the file found at the path once locked (which works in every folder; a missing
// file is created empty for it).
class HeldFile {
  public:
    enum class State {
        Held,        // both locks are held (the folder's where it can be opened)
        Unreadable,  // something is there that cannot be read, or a link not followed: a save
                     // leaves it alone
        Busy,        // another program kept a lock beyond max_wait_ms
        Failed,      // no lock could be taken, say in a folder the player may not write
    };
    HeldFile(const std::string& path, int max_wait_ms);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    State state() const { return state_; }
    // Why the hold is not Held, or why Replace failed, in a few words; a folder that could not
    // be made is named with the reason.
    const std::string& problem() const { return problem_; }
    // The locked file's lines, read as ReadFileLines reads them.
    FileLines ReadLines(std::size_t max_bytes) const;
    // Replaces the locked file as ReplaceFileWithLines does, without resolving links again.
    // The sweep before it removes only what a killed save of this game left: a file named as
    // the save's temporary files are, whose name carries its own inode number, a regular file
    // of this user with one link, held by no live save, unchanged for 30 s, and holding the
    // start of a file of the lines' shape (each line either as it is written now or, where a
    // number is written now, a number).
    bool Replace(const std::vector<std::string>& lines);

  private:
    std::string name_;    // the file's name in its folder
    int path_fd_ = -1;    // the folder, for finding the file (O_PATH)
    int folder_fd_ = -1;  // the folder, opened for its lock
    int file_fd_ = -1;
    State state_ = State::Failed;
    std::string problem_;
};

// One line on standard error, after the program's name: what the player must know.
void ReportProblem(const std::string& text);
