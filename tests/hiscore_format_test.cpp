// The hiscore file's format: what the writer puts in it, what the loader accepts and refuses,
// and how the lines are read.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "shell/game_state.h"
#include "shell/hiscore_file.h"
#include "shell/hiscore_save.h"
#include "shell/screens.h"
#include "tests/hiscore_tables.h"
#include "tests/kit.h"

namespace {

namespace fs = std::filesystem;

TEST_F(HiscoreFileTest, StartingTablesAreTheDefaultAndThePlaceholder) {
    EXPECT_EQ(CurrentTable(), kDefaultTable);
    SetPlaceholderHiscoreTable();
    EXPECT_EQ(CurrentTable(), Uniform("err", 1000));
}

TEST_F(HiscoreFileTest, WrittenTablesReadBackUnchanged) {
    const std::vector<Table> tables = {kDefaultTable,
                                       Uniform("err", 1000),
                                       Uniform("zzz", 99999),
                                       Uniform("", 1000),
                                       kPlayedTable,
                                       {{"ab", 5},
                                        {"c", 4},
                                        {"", 3},
                                        {"a", 2},
                                        {"zz", 1},
                                        {"q", 0},
                                        {"", 0},
                                        {"x", 0},
                                        {"yy", 0},
                                        {"", 0}}};
    for (const Table& table : tables) {
        PutTable(table);
        const std::vector<std::string> lines = HiscoreFileLines();
        ASSERT_EQ(lines.size(), 44u);
        SetPlaceholderHiscoreTable();
        TakeHiscoreFileLines(lines);
        EXPECT_EQ(CurrentTable(), table) << lines[0];
    }
}

TEST_F(HiscoreFileTest, TheLargestTableKeepsEveryValueInRangeAndItsChecksumPositive) {
    PutTable(Uniform("zzz", 99999));
    const std::vector<std::string> lines = HiscoreFileLines();
    for (int n = 2; n <= 42; ++n) {
        const long long value = std::stoll(lines[n - 1]);
        EXPECT_GT(value, 0) << "line " << n;
        EXPECT_LE(value, INT32_MAX) << "line " << n;
    }
    EXPECT_EQ(lines[0].size(), 40u);
}

TEST_F(HiscoreFileTest, TheFileHoldsFortyFourCrLfLinesWithItsLabelAndTag) {
    PutTable(kPlayedTable);
    WriteHiscoreTable();
    const std::string bytes = ReadBytes(File());
    EXPECT_EQ(bytes, JoinLines(HiscoreFileLines(), "\r\n"));
    const std::vector<std::string> lines = HiscoreFileLines();
    EXPECT_EQ(lines[42], "Hiscores");
    EXPECT_EQ(lines[43], "Pelloran by TALVERINE");
    EXPECT_EQ(bytes.substr(0, 3) == "\xEF\xBB\xBF", false);
    // A short name's missing characters are written as the line's addend alone: the empty
    // fifth name gives three lines that do not depend on the name at all.
    PutTable(Uniform("", 1000));
    const std::vector<std::string> empty_names = HiscoreFileLines();
    EXPECT_EQ(lines[5], empty_names[5]);
    EXPECT_EQ(lines[15], empty_names[15]);
    EXPECT_EQ(lines[25], empty_names[25]);
}

// The fixtures pin the bytes: a change of the scramble constants or the layout would make
// every player's file unreadable.
TEST_F(HiscoreFileTest, FixturesMatchTheWriterByteForByte) {
    PutTable(kDefaultTable);
    EXPECT_EQ(JoinLines(HiscoreFileLines(), "\r\n"), FixtureBytes("default.dat"));
    PutTable(Uniform("zzz", 99999));
    EXPECT_EQ(JoinLines(HiscoreFileLines(), "\r\n"), FixtureBytes("largest.dat"));
    PutTable(kPlayedTable);
    EXPECT_EQ(JoinLines(HiscoreFileLines(), "\r\n"), FixtureBytes("played.dat"));
}

// Crafted files whose verdict depends on how texts count: in UTF-16 code units a character
// beyond U+FFFF is two units, so the check line takes only the high half of a score line that
// begins with one, and no line read from a file can hold that half alone. Each file is the
// played table with entry 1's score line (line 32) replaced, its first character also put into
// the check line, and the checksum made to match.
TEST_F(HiscoreFileTest, CraftedFilesGetTheVerdictOfUtf16Texts) {
    Table read_as_zero = kPlayedTable;
    read_as_zero[0].score = -2;  // a score line without digits: (0 - 57) / 27
    const struct {
        const char* fixture;
        const char* what;
        Table table;
    } cases[] = {
        {"astral-score.dat", "U+1F600 on the score line and in the check line",
         Uniform("err", 1000)},
        {"encoded-half.dat", "U+1F600 on the score line, its high half's bytes in the check line",
         Uniform("err", 1000)},
        {"not-utf8.dat", "byte FE on the score line, FF in the check line: both read as U+FFFD",
         read_as_zero},
    };
    for (const auto& c : cases) EXPECT_EQ(LoadFrom(FixtureBytes(c.fixture)), c.table) << c.what;
}

std::string WithLine(std::vector<std::string> lines, int number, const std::string& text) {
    lines[number - 1] = text;
    return JoinLines(lines, "\r\n");
}

std::string Increased(const std::string& number, long long by) {
    return std::to_string(std::stoll(number) + by);
}

TEST_F(HiscoreFileTest, RefusedFilesGiveTheErrTable) {
    PutTable(kPlayedTable);
    const std::vector<std::string> lines = HiscoreFileLines();
    std::vector<std::string> cut(lines.begin(), lines.begin() + 20);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        // Line 32 is entry 1's score line; its multiplier is 27, so +27 is one point more.
        {"a score changed by one point", WithLine(lines, 32, Increased(lines[31], 27))},
        // Line 2 is the first letter of entry 1 (multiplier 37): "a" becomes "b".
        {"a letter changed", WithLine(lines, 2, Increased(lines[1], 37))},
        {"a byte-order mark", "\xEF\xBB\xBF" + JoinLines(lines, "\r\n")},
        {"cut after line 20", JoinLines(cut, "\r\n")},
        {"the tag in another case", WithLine(lines, 44, "Pelloran By TALVERINE")},
        {"a leading zero on a score line", WithLine(lines, 33, "0" + lines[32])},
        {"the check line changed", WithLine(lines, 1, "9" + lines[0].substr(1))},
        {"the checksum changed", WithLine(lines, 42, Increased(lines[41], 7 * 73))},
        {"a line of text only", "hello\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LoadFrom(c.bytes), Uniform("err", 1000)) << c.what;
    }
}

TEST_F(HiscoreFileTest, AcceptedVariantsKeepTheTable) {
    PutTable(kPlayedTable);
    const std::vector<std::string> lines = HiscoreFileLines();
    std::vector<std::string> longer = lines;
    longer.push_back("more");
    longer.push_back("and more");
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"as written", JoinLines(lines, "\r\n")},
        {"line 43 changed", WithLine(lines, 43, "anything at all")},
        {"LF line ends", JoinLines(lines, "\n")},
        {"CR line ends", JoinLines(lines, "\r")},
        {"no line end after the tag",
         JoinLines(lines, "\r\n").substr(0, JoinLines(lines, "\r\n").size() - 2)},
        // +1 on a line whose multiplier is 37 truncates to the same letter.
        {"a code line off by less than its multiplier", WithLine(lines, 2, Increased(lines[1], 1))},
        {"a score line raised by less than its multiplier",
         WithLine(lines, 32, Increased(lines[31], 3))},
        {"text after a score", WithLine(lines, 34, lines[33] + "xyz")},
        {"lines after line 44", JoinLines(longer, "\r\n")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LoadFrom(c.bytes), kPlayedTable) << c.what;
    }
}

TEST_F(HiscoreFileTest, AnEmptyFirstLineLeavesTheDefaultTable) {
    PutTable(kPlayedTable);
    std::vector<std::string> lines = HiscoreFileLines();
    EXPECT_EQ(LoadFrom(WithLine(lines, 1, "")), kDefaultTable);
    EXPECT_EQ(LoadFrom(""), kDefaultTable);
}

TEST_F(HiscoreFileTest, AMissingFileIsCreatedEmptyAndLeavesTheDefaultTable) {
    ASSERT_FALSE(fs::exists(File()));
    TakeHiscoreFileLines(ReadLinesFromFile(File().string(), kHiscoreFileReadLimit));
    EXPECT_EQ(CurrentTable(), kDefaultTable);
    ASSERT_TRUE(fs::is_regular_file(File()));
    EXPECT_EQ(fs::file_size(File()), 0u);
}

TEST_F(HiscoreFileTest, AReadOnlyFileStillLoads) {
    PutTable(kPlayedTable);
    WriteBytes(File(), JoinLines(HiscoreFileLines(), "\r\n"));
    chmod(File().c_str(), 0444);
    chmod(folder_.c_str(), 0755);
    // Root may open any file for writing, so the read goes through an ordinary user then.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && setuid(65534) != 0) _exit(2);
        SetDefaultHiscoreTable();
        TakeHiscoreFileLines(ReadLinesFromFile(File().string(), kHiscoreFileReadLimit));
        _exit(HiscoreNames[1] == "ann" && HiscoreScores[10] == 1009 ? 0 : 1);
    }
    int status = -1;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(HiscoreFileTest, HostileFilesNeitherCrashNorHang) {
    const std::vector<std::string> limits = {"9223372036854775807",
                                             "-9223372036854775808",
                                             "99999999999999999999999999",
                                             "$FFFFFFFFFFFFFFFF",
                                             "-1",
                                             "4294967296"};
    for (const std::string& number : limits) {
        std::vector<std::string> lines(44, number);
        EXPECT_EQ(LoadFrom(JoinLines(lines, "\r\n")), Uniform("err", 1000)) << number;
    }
    // A huge file is read only as far as the limit; the rest counts as the end of the file.
    std::string huge(8 << 20, '7');
    EXPECT_EQ(LoadFrom(huge), Uniform("err", 1000));
    PutTable(kPlayedTable);
    EXPECT_EQ(LoadFrom(JoinLines(HiscoreFileLines(), "\r\n") + std::string(1 << 20, 'x')),
              kPlayedTable);
}

TEST_F(HiscoreFileTest, WhatIsNotARegularFileReadsAsNoLines) {
    fs::create_directory(File());
    EXPECT_TRUE(ReadLinesFromFile(File().string(), kHiscoreFileReadLimit).empty());
    fs::remove(File());
    ASSERT_EQ(mkfifo(File().c_str(), 0600), 0);
    EXPECT_TRUE(ReadLinesFromFile(File().string(), kHiscoreFileReadLimit).empty());
}

TEST_F(HiscoreFileTest, LinesEndAtCrLfCrLfOrNul) {
    WriteBytes(File(), std::string("a\r\nb\nc\rd\0e\r\rf", 14));
    EXPECT_EQ(ReadLinesFromFile(File().string(), 100),
              (std::vector<std::string>{"a", "b", "c", "d", "e", "", "f"}));
    EXPECT_EQ(ReadLinesFromFile(File().string(), 4), (std::vector<std::string>{"a", "b"}));
}

// What the writer writes reads back, at every score a table can hold; and a file whose
// checksum was worked out without the 32-bit wrap, which has always loaded, still does.
TEST_F(HiscoreFileTest, TablesAtAnyScoreRoundTripThroughTheFile) {
    // With the default names, the checksum of a first score above 4019726 wraps.
    Table last_before_wrap = kDefaultTable;
    last_before_wrap[0].score = 4019726;
    Table first_past_wrap = kDefaultTable;
    first_past_wrap[0].score = 4019727;
    Table unwrapped_file = kDefaultTable;
    unwrapped_file[0].score = 4032176;
    const std::vector<Table> tables = {
        last_before_wrap,
        first_past_wrap,
        Uniform("zzz", INT32_MAX),
        Uniform("", INT32_MIN),
        {{"a", INT32_MAX},
         {"b", 1 << 30},
         {"c", 21913098},  // the largest score entry 9 (multiplier 98) keeps in 31 bits
         {"d", 21913099},
         {"e", 99999},
         {"f", 1000},
         {"g", 0},
         {"h", -1},
         {"i", -99999},
         {"j", INT32_MIN}},
    };
    for (const Table& table : tables) {
        PutTable(table);
        WriteHiscoreTable();
        SetPlaceholderHiscoreTable();
        LoadHiscores();
        EXPECT_EQ(CurrentTable(), table) << ReadBytes(File());
    }
    EXPECT_EQ(LoadFrom(ReadBytes(fs::path(PELLORAN_FUZZ_INPUTS) /
                                 "hiscore/checksum-past-32-bits-unwrapped.dat")),
              unwrapped_file);
}

}  // namespace
