// The hiscore table's file format: 44 lines of scrambled names and scores with a check line, a
// checksum and a tag, so that a hand-edited table is refused. Where the file lives and how it
// is loaded and saved: hiscore_save.h.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/game_state.h"

inline constexpr int kHiscoreFileLines = 44;
// A real file is about 340 bytes; the loader never reads more than this much of one.
inline constexpr std::size_t kHiscoreFileReadLimit = 4096;

inline constexpr const char* kHiscoreFileName = "PELLORAN.dat";
inline constexpr const char* kHiscoreFileLabel = "Hiscores";
inline constexpr const char* kHiscoreFileTag = "Pelloran by TALVERINE";
inline constexpr const char* kErrorName = "err";
inline constexpr int kStartingHiscore = 1000;

// The names of the table a fresh game starts with; every score is kStartingHiscore.
extern const char* const DefaultHiscoreNames[10];

// Start-up's table: the default names, 1000 points each.
void SetDefaultHiscoreTable();
// What a refused file leaves: "err" ten times, 1000 points each.
void SetPlaceholderHiscoreTable();

// The 44 lines that describe the table now in HiscoreNames and HiscoreScores.
std::vector<std::string> HiscoreFileLines();
// A table as a file holds it, entries 1 to 10.
struct DecodedTable {
    std::string names[kHiscoreEntries + 1];
    std::int32_t scores[kHiscoreEntries + 1] = {};
};
// Decodes and verifies lines read from the file (missing lines count as empty): true, with the
// table, when the file verifies. Leaves the table in memory alone.
bool DecodeHiscoreFileLines(const std::vector<std::string>& lines, DecodedTable& table);
// Puts the decoded table into HiscoreNames and HiscoreScores, entries 1 to 10.
void TakeDecodedTable(const DecodedTable& table);
// Verifies lines read from the file (missing lines count as empty) and takes the table from
// them, or the placeholder table when they are refused; an empty first line leaves the table.
// True when the table was taken from the lines.
bool TakeHiscoreFileLines(const std::vector<std::string>& lines);
