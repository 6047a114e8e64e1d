// What the hiscore file's tests share: tables of entries, the game's table as one, and a fixture
// with a data folder of its own.
#pragma once
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "shell/game_state.h"
#include "shell/hiscore_file.h"
#include "tests/kit.h"

struct Entry {
    std::string name;
    std::int32_t score;
};
using Table = std::vector<Entry>;

inline void PutTable(const Table& table) {
    for (int j = 1; j <= kHiscoreEntries; ++j) {
        HiscoreNames[j] = table[j - 1].name;
        HiscoreScores[j] = table[j - 1].score;
    }
}

inline Table CurrentTable() {
    Table table;
    for (int j = 1; j <= kHiscoreEntries; ++j) table.push_back({HiscoreNames[j], HiscoreScores[j]});
    return table;
}

inline Table Uniform(const std::string& name, std::int32_t score) {
    return Table(kHiscoreEntries, Entry{name, score});
}

// A descending table with every score different, so that any changed digit shows.
inline const Table kPlayedTable = {{"ann", 98765}, {"bob", 45210}, {"cy", 31000}, {"d", 20999},
                                   {"", 15000},    {"eve", 9999},  {"fay", 5001}, {"gus", 2400},
                                   {"hal", 1200},  {"ivo", 1009}};

inline bool operator==(const Entry& a, const Entry& b) {
    return a.name == b.name && a.score == b.score;
}

inline void PrintTo(const Entry& e, std::ostream* out) {
    *out << '"' << e.name << "\" " << e.score;
}

class HiscoreFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/pelloran-hiscores-XXXXXX";
        folder_ = mkdtemp(pattern);
        SetDataDirectory(folder_.string());
        SetDefaultHiscoreTable();
    }
    void TearDown() override {
        SetDataDirectory("");
        std::filesystem::remove_all(folder_);
    }
    std::filesystem::path File() const { return folder_ / "PELLORAN.dat"; }

    // Loads the bytes as the game would at start-up, from a default table.
    Table LoadFrom(const std::string& bytes) {
        WriteBytes(File(), bytes);
        SetDefaultHiscoreTable();
        TakeHiscoreFileLines(ReadLinesFromFile(File().string(), kHiscoreFileReadLimit));
        return CurrentTable();
    }

    std::filesystem::path folder_;
};

inline const Table kDefaultTable = {{"dap", 1000}, {"tlv", 1000}, {"wes", 1000}, {"uly", 1000},
                                    {"sen", 1000}, {"qim", 1000}, {"yit", 1000}, {"gor", 1000},
                                    {"ilo", 1000}, {"obe", 1000}};

// The names in the folder.
inline std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}
