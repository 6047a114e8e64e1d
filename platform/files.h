// Numbered text files, one line at a time; the game uses file 0 for its hiscores.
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
// The next line without its ending (CR, LF, CR LF, NUL or end of file); "" at the end.
std::string ReadLine(int number);
// Writes out what is buffered and closes the file.
void CloseFile(int number);

// The per-user folder of the game's data: $XDG_DATA_HOME/pelloran, else
// ~/.local/share/pelloran; created when missing. The headless runner points it elsewhere.
std::string GetDataDirectory();
void SetDataDirectory(const std::string& directory);

// The hiscore file's safe forms (the loader and the writer use these instead of file 0).
// Reads at most max_bytes of a regular file, opened for reading only, and splits them into
// lines ended as ReadLine ends them; the rest of a longer file counts as its end. A missing
// file is created empty; anything that is not a regular file reads as no lines.
std::vector<std::string> ReadLinesFromFile(const std::string& path, std::size_t max_bytes);
// Writes the lines, each followed by CR LF, to a temporary file in path's folder, flushes and
// syncs it, then renames it over path, keeping the old file's mode. A file that may not be
// written is left alone. On any failure the temporary file is removed, the old file stays as
// it was, and the result is false.
bool ReplaceFileWithLines(const std::string& path, const std::vector<std::string>& lines);
