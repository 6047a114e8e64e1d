// Numbered text files with a 4096-byte write buffer, the game's data folder, and the one-line
// report on standard error.
#include "platform/files.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/internal.h"
#include "platform/text.h"

namespace {

struct OpenFile {
    std::FILE* handle = nullptr;
    std::vector<char> pending;  // bytes written but not yet handed to the system
};

// An entry is made only after its file has opened and goes when the file is closed, so whatever
// Find returns has a usable handle.
std::map<int, OpenFile> files;
// Empty means that GetDataDirectory works the folder out from the environment.
std::string data_directory;

constexpr std::size_t kWriteBuffer = 4096;

// Null, empty and relative paths all come back as "", so callers have one case to test.
std::string AbsoluteOrEmpty(const char* folder) {
    return folder && folder[0] == '/' ? std::string(folder) : std::string();
}

void Flush(OpenFile& file) {
    if (!file.pending.empty()) {
        std::fwrite(file.pending.data(), 1, file.pending.size(), file.handle);
        file.pending.clear();
    }
    std::fflush(file.handle);
}

// The number's earlier file is closed first, so a failed open leaves the number without a file.
void Open(int number, const std::string& path, bool truncate) {
    CloseFile(number);
    std::FILE* handle = nullptr;
    if (!truncate) handle = std::fopen(path.c_str(), "r+b");
    // Reached without truncate when "r+b" failed, as it does for a missing file; "a+b" creates one
    // and does not empty one that exists.
    if (!handle) handle = std::fopen(path.c_str(), truncate ? "w+b" : "a+b");
    if (!handle) return;
    if (!truncate) std::rewind(handle);
    files[number].handle = handle;
}

OpenFile* Find(int number) {
    auto it = files.find(number);
    return it == files.end() ? nullptr : &it->second;
}

}  // namespace

void CreateNewFile(int number, const std::string& path) {
    Open(number, path, true);
}

void OpenOrCreateFile(int number, const std::string& path) {
    Open(number, path, false);
}

void WriteLine(int number, const std::string& text) {
    OpenFile* file = Find(number);
    if (!file) return;
    // The size is tested after each byte, so the buffer never grows past 4096: a text of 5000
    // bytes with CR LF flushes 4096 and leaves 906 pending.
    for (char c : text) {
        file->pending.push_back(c);
        if (file->pending.size() == kWriteBuffer) Flush(*file);
    }
    for (char c : {'\r', '\n'}) {
        file->pending.push_back(c);
        if (file->pending.size() == kWriteBuffer) Flush(*file);
    }
}

std::string ReadLine(int number) {
    OpenFile* file = Find(number);
    if (!file) return "";
    // Bytes still pending must reach the stream first, and C requires a flush or a seek between
    // writing and reading it.
    if (!file->pending.empty()) Flush(*file);
    std::string line;
    for (;;) {
        const int c = std::fgetc(file->handle);
        if (c == EOF || c == '\n' || c == '\0') break;
        if (c == '\r') {
            const int next = std::fgetc(file->handle);
            // A lone CR ends the line too, so the byte after it goes back for the next call:
            // "a\rb" reads as "a", then "b".
            if (next != '\n' && next != EOF) std::ungetc(next, file->handle);
            break;
        }
        line += static_cast<char>(c);
    }
    // Decoding waits for the whole line so that no multi-byte character is split.
    return TextFromUtf8(line);
}

void CloseFile(int number) {
    OpenFile* file = Find(number);
    if (!file) return;
    Flush(*file);
    std::fclose(file->handle);
    files.erase(number);
}

// CloseFile erases the entry, which is what ends this loop.
void CloseAllFilesNow() {
    while (!files.empty()) CloseFile(files.begin()->first);
}

std::string GetDataDirectory() {
    std::error_code ignored;
    std::string directory = data_directory;
    if (directory.empty()) {
        // Only an absolute folder counts: a relative one would move the hiscores with the
        // working folder. Without a usable $HOME the account's own home folder stands in.
        const std::string xdg = AbsoluteOrEmpty(std::getenv("XDG_DATA_HOME"));
        std::string home = AbsoluteOrEmpty(std::getenv("HOME"));
        if (home.empty()) {
            const passwd* account = getpwuid(getuid());
            home = AbsoluteOrEmpty(account ? account->pw_dir : nullptr);
        }
        if (!xdg.empty())
            directory = xdg + "/pelloran";
        else if (!home.empty())
            directory = home + "/.local/share/pelloran";
        else
            directory = std::filesystem::current_path(ignored).string();
    }
    // Runs for a folder set by SetDataDirectory as well; with the error code it does not throw on
    // a file system error, and the path is returned either way.
    std::filesystem::create_directories(directory, ignored);
    return directory;
}

void SetDataDirectory(const std::string& directory) {
    data_directory = directory;
}

void ReportProblem(const std::string& text) {
    // The text is an argument, not the format, so a percent sign in it prints as it stands.
    std::fprintf(stderr, "pelloran: %s\n", text.c_str());
}
