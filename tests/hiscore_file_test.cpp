// The hiscore file: what the writer puts in it, what the loader accepts and refuses, and that
// neither a damaged file nor a failed write can cost the player the table.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "shell/game_state.h"
#include "shell/hiscore_file.h"
#include "shell/screens.h"
#include "tests/kit.h"

namespace {

namespace fs = std::filesystem;

struct Entry {
    std::string name;
    std::int32_t score;
};
using Table = std::vector<Entry>;

void PutTable(const Table& table) {
    for (int j = 1; j <= kHiscoreEntries; ++j) {
        HiscoreNames[j] = table[j - 1].name;
        HiscoreScores[j] = table[j - 1].score;
    }
}

Table CurrentTable() {
    Table table;
    for (int j = 1; j <= kHiscoreEntries; ++j) table.push_back({HiscoreNames[j], HiscoreScores[j]});
    return table;
}

Table Uniform(const std::string& name, std::int32_t score) {
    return Table(kHiscoreEntries, Entry{name, score});
}

// A descending table with every score different, so that any changed digit shows.
const Table kPlayedTable = {{"ann", 98765}, {"bob", 45210}, {"cy", 31000}, {"d", 20999},
                            {"", 15000},    {"eve", 9999},  {"fay", 5001}, {"gus", 2400},
                            {"hal", 1200},  {"ivo", 1009}};

bool operator==(const Entry& a, const Entry& b) {
    return a.name == b.name && a.score == b.score;
}

void PrintTo(const Entry& e, std::ostream* out) {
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
        fs::remove_all(folder_);
    }
    fs::path File() const { return folder_ / "PELLORAN.dat"; }

    // Loads the bytes as the game would at start-up, from a default table.
    Table LoadFrom(const std::string& bytes) {
        WriteBytes(File(), bytes);
        SetDefaultHiscoreTable();
        TakeHiscoreFileLines(ReadLinesFromFile(File().string(), kHiscoreFileReadLimit));
        return CurrentTable();
    }

    fs::path folder_;
};

const Table kDefaultTable = {{"dap", 1000}, {"tlv", 1000}, {"wes", 1000}, {"uly", 1000},
                             {"sen", 1000}, {"qim", 1000}, {"yit", 1000}, {"gor", 1000},
                             {"ilo", 1000}, {"obe", 1000}};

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
    SaveHiscores();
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

std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

TEST_F(HiscoreFileTest, AFailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
    PutTable(kPlayedTable);
    SaveHiscores();
    const std::string before = ReadBytes(File());

    // A full disk, as far as this process can tell: writes beyond 100 bytes fail.
    struct rlimit old_limit {};
    getrlimit(RLIMIT_FSIZE, &old_limit);
    struct rlimit small = old_limit;
    small.rlim_cur = 100;
    auto old_handler = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    PutTable(Uniform("zzz", 99999));
    const bool written = ReplaceFileWithLines(File().string(), HiscoreFileLines());
    setrlimit(RLIMIT_FSIZE, &old_limit);
    signal(SIGXFSZ, old_handler);

    EXPECT_FALSE(written);
    EXPECT_EQ(ReadBytes(File()), before);
    EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{"PELLORAN.dat"});

    // A folder that cannot hold the temporary file: nothing changes and nothing is reported.
    EXPECT_FALSE(ReplaceFileWithLines((folder_ / "missing/PELLORAN.dat").string(), {"x"}));
}

// Runs the body in a child process as an ordinary user (root may write any file), with the
// folder and the file handed to that user; the child's exit status is the result.
template <typename Body>
int AsOrdinaryUser(const fs::path& folder, const fs::path& file, Body body) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (geteuid() == 0) {
            if (chown(folder.c_str(), 65534, 65534) != 0 ||
                chown(file.c_str(), 65534, 65534) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
                _exit(2);
        }
        _exit(body() ? 0 : 1);
    }
    int status = -1;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(HiscoreFileTest, TheFileKeepsItsModeAndAReadOnlyFileIsNotReplaced) {
    const struct {
        mode_t mode;
        bool replaced;
    } cases[] = {{0600, true}, {0640, true}, {0444, false}, {0400, false}};
    for (const auto& c : cases) {
        PutTable(kPlayedTable);
        const std::string before = JoinLines(HiscoreFileLines(), "\r\n");
        WriteBytes(File(), before);
        chmod(File().c_str(), c.mode);
        chmod(folder_.c_str(), 0755);
        PutTable(Uniform("zzz", 99999));
        const std::string after = JoinLines(HiscoreFileLines(), "\r\n");
        const int status = AsOrdinaryUser(folder_, File(), [&] {
            return ReplaceFileWithLines(File().string(), HiscoreFileLines()) == c.replaced;
        });
        EXPECT_EQ(status, 0) << std::oct << c.mode;
        EXPECT_EQ(ReadBytes(File()), c.replaced ? after : before) << std::oct << c.mode;
        EXPECT_EQ(fs::status(File()).permissions() & fs::perms::mask,
                  static_cast<fs::perms>(c.mode))
            << std::oct << c.mode;
        EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{"PELLORAN.dat"}) << std::oct << c.mode;
        fs::remove(File());
    }
}

TEST_F(HiscoreFileTest, SaveThenLoadAtStartUpRestoresTheTable) {
    PutTable(kPlayedTable);
    SaveHiscores();
    EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{"PELLORAN.dat"});
    SetDefaultHiscoreTable();
    EXPECT_EQ(LoadHiscores(), Routine::RunTitleMenu);
    EXPECT_EQ(CurrentTable(), kPlayedTable);
}

TEST(DataDirectory, FollowsAnAbsoluteXdgDataHomeThenHome) {
    char pattern[] = "/tmp/pelloran-xdg-XXXXXX";
    const fs::path root = mkdtemp(pattern);
    SetDataDirectory("");
    const char* old_xdg = std::getenv("XDG_DATA_HOME");
    const std::string saved_xdg = old_xdg ? old_xdg : "";
    const std::string saved_home = std::getenv("HOME") ? std::getenv("HOME") : "";
    const std::string xdg = (root / "xdg").string();
    const std::string home = (root / "home").string();

    // A relative folder would follow the working folder, so it counts as not set.
    const struct {
        const char* what;
        const char* xdg;  // nullptr: not set
        std::string expected;
    } cases[] = {
        {"XDG_DATA_HOME set", xdg.c_str(), xdg + "/pelloran"},
        {"XDG_DATA_HOME not set", nullptr, home + "/.local/share/pelloran"},
        {"XDG_DATA_HOME empty", "", home + "/.local/share/pelloran"},
        {"XDG_DATA_HOME relative", "pelloran-relative-xdg", home + "/.local/share/pelloran"},
    };
    setenv("HOME", home.c_str(), 1);
    for (const auto& c : cases) {
        if (c.xdg)
            setenv("XDG_DATA_HOME", c.xdg, 1);
        else
            unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(GetDataDirectory(), c.expected) << c.what;
        EXPECT_TRUE(fs::is_directory(c.expected)) << c.what;
    }
    EXPECT_FALSE(fs::exists("pelloran-relative-xdg"));
    fs::remove_all("pelloran-relative-xdg");

    SetDataDirectory((root / "elsewhere").string());
    EXPECT_EQ(GetDataDirectory(), (root / "elsewhere").string());
    EXPECT_EQ(HiscoreFilePath(), (root / "elsewhere/PELLORAN.dat").string());

    SetDataDirectory("");
    if (old_xdg)
        setenv("XDG_DATA_HOME", saved_xdg.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    setenv("HOME", saved_home.c_str(), 1);
    fs::remove_all(root);
}

}  // namespace

// ---------------------------------------------------------------- odd files and two games

namespace {

namespace fs = std::filesystem;

// The game over's save of one entry, from the table the game has in memory.
void SaveEntry(const std::string& name, std::int32_t score) {
    SaveHiscoreEntry(name, score);
}

// Runs the body as an ordinary user (root may read any file) with standard error going to
// err_path; the file stays root's when `others_file`. The child's exit status is the result.
template <typename Body>
int InChildAsUser(const fs::path& folder, const fs::path& file, bool others_file,
                  const fs::path& err_path, Body body) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (err < 0 || dup2(err, 2) < 0) _exit(3);
        if (geteuid() == 0) {
            if (chown(folder.c_str(), 65534, 65534) != 0 ||
                (!others_file && lchown(file.c_str(), 65534, 65534) != 0) || setgid(65534) != 0 ||
                setuid(65534) != 0)
                _exit(2);
        }
        _exit(body() ? 0 : 1);
    }
    int status = -1;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// A file that cannot be read shows the default table, says so once on standard error and is
// never written over, however the game ends.
TEST_F(HiscoreFileTest, AFileThatCannotBeReadIsReportedAndNeverWrittenOver) {
    const struct {
        const char* what;
        mode_t mode;
        bool others_file;
    } cases[] = {
        {"write-only (mode 200)", 0200, false},
        {"no permissions at all (mode 000)", 0000, false},
        {"another owner's, mode 000", 0000, true},
        {"another owner's, mode 600", 0600, true},
    };
    const fs::path err_path = fs::path(folder_.string() + ".err");
    for (const auto& c : cases) {
        if (c.others_file && geteuid() != 0) continue;  // only root can hand the file over
        PutTable(kPlayedTable);
        const std::string before = JoinLines(HiscoreFileLines(), "\r\n");
        WriteBytes(File(), before);
        chmod(File().c_str(), c.mode);
        chmod(folder_.c_str(), 0755);
        const int status = InChildAsUser(folder_, File(), c.others_file, err_path, [&] {
            SetDefaultHiscoreTable();
            LoadHiscores();
            if (CurrentTable() != kDefaultTable) return false;
            SaveEntry("new", 50000);
            SaveHiscores();
            // The new score shows in the table all the same.
            return HiscoreNames[1] == "new" && HiscoreScores[1] == 50000;
        });
        EXPECT_EQ(status, 0) << c.what;
        chmod(File().c_str(), 0600);
        EXPECT_EQ(ReadBytes(File()), before) << c.what;
        EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{"PELLORAN.dat"}) << c.what;
        const std::string said = ReadBytes(err_path);
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.what << ": " << said;
        EXPECT_EQ(said.rfind("pelloran: cannot read the hiscore file " + File().string(), 0), 0u)
            << said;
        EXPECT_NE(said.find("new scores will not be kept"), std::string::npos) << said;
        fs::remove(File());
    }
    fs::remove(err_path);
}

// Root may open any file for writing: the mode's write bits decide instead.
TEST_F(HiscoreFileTest, AReadOnlyModeKeepsTheFileForEveryUserRootToo) {
    for (mode_t mode : {0444, 0400, 0500, 0555}) {
        PutTable(kPlayedTable);
        const std::string before = JoinLines(HiscoreFileLines(), "\r\n");
        WriteBytes(File(), before);
        chmod(File().c_str(), mode);
        PutTable(Uniform("zzz", 99999));
        EXPECT_FALSE(ReplaceFileWithLines(File().string(), HiscoreFileLines())) << std::oct << mode;
        SaveEntry("new", 50000);
        EXPECT_EQ(ReadBytes(File()), before) << std::oct << mode;
        EXPECT_EQ(fs::status(File()).permissions() & fs::perms::mask, static_cast<fs::perms>(mode));
        EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{"PELLORAN.dat"}) << std::oct << mode;
        fs::remove(File());
    }
}

// A save killed before its rename leaves its temporary file; the next save removes every one
// of that name and nothing else.
TEST_F(HiscoreFileTest, StaleTemporaryFilesOfTheSaveAreRemoved) {
    const std::vector<std::string> ours = {"PELLORAN.dat.tmp.AbC123", "PELLORAN.dat.tmp.zzzzzz",
                                           "PELLORAN.dat.tmp.000000"};
    const std::vector<std::string> others = {"PELLORAN.dat.tmp.ABCDEFG", "PELLORAN.dat.tmp.ABC",
                                             "PELLORAN.dat.tmp.AB-CDE", "other.dat.tmp.ABCDEF",
                                             "PELLORAN.dat.bak"};
    for (const std::string& name : ours) WriteBytes(folder_ / name, "half a table");
    for (const std::string& name : others) WriteBytes(folder_ / name, "keep me");
    PutTable(kPlayedTable);
    SaveEntry("new", 99999);
    std::vector<std::string> expected = others;
    expected.push_back("PELLORAN.dat");
    std::vector<std::string> found = FilesIn(folder_);
    std::sort(expected.begin(), expected.end());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
    for (const std::string& name : others) EXPECT_EQ(ReadBytes(folder_ / name), "keep me");
    SetDefaultHiscoreTable();
    LoadHiscores();
    EXPECT_EQ(HiscoreNames[1], "new");
}

// A linked file: its target is read and replaced, the link stays; a link to nothing creates
// no file anywhere and is left as it is.
TEST_F(HiscoreFileTest, ALinkedFileIsFollowedAndALinkToNothingCreatesNothing) {
    const fs::path elsewhere = folder_ / "elsewhere";
    fs::create_directory(elsewhere);
    const fs::path target = elsewhere / "scores.dat";
    PutTable(kPlayedTable);
    WriteBytes(target, JoinLines(HiscoreFileLines(), "\r\n"));
    chmod(target.c_str(), 0640);
    fs::create_symlink("elsewhere/scores.dat", File());

    SetDefaultHiscoreTable();
    LoadHiscores();
    EXPECT_EQ(CurrentTable(), kPlayedTable);
    SaveEntry("new", 99999);
    EXPECT_TRUE(fs::is_symlink(File()));
    EXPECT_EQ(fs::read_symlink(File()), "elsewhere/scores.dat");
    SetDefaultHiscoreTable();
    TakeHiscoreFileLines(ReadLinesFromFile(target.string(), kHiscoreFileReadLimit));
    EXPECT_EQ(HiscoreNames[1], "new");
    EXPECT_EQ(HiscoreScores[2], 98765);
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::mask, static_cast<fs::perms>(0640));
    EXPECT_EQ(FilesIn(elsewhere), std::vector<std::string>{"scores.dat"});

    fs::remove(File());
    fs::create_symlink("elsewhere/missing.dat", File());
    testing::internal::CaptureStderr();
    SetDefaultHiscoreTable();
    LoadHiscores();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(CurrentTable(), kDefaultTable);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    SaveEntry("new", 50000);
    EXPECT_FALSE(fs::exists(elsewhere / "missing.dat"));
    EXPECT_TRUE(fs::is_symlink(File()));
    EXPECT_EQ(FilesIn(elsewhere), std::vector<std::string>{"scores.dat"});
}

// Another game saved after this one read the file: this game's entry joins the table on disk
// by the same insertion rule, and that table shows.
TEST_F(HiscoreFileTest, ASaveAfterAnotherGamesSaveKeepsBothEntries) {
    PutTable(kPlayedTable);
    SaveHiscores();
    SetDefaultHiscoreTable();
    LoadHiscores();  // this game reads the played table

    // The other game ends first with 40000: it goes between bob and cy.
    Table theirs = kPlayedTable;
    theirs.insert(theirs.begin() + 2, {"oth", 40000});
    theirs.pop_back();
    PutTable(theirs);
    WriteBytes(File(), JoinLines(HiscoreFileLines(), "\r\n"));
    PutTable(kPlayedTable);

    SaveEntry("me", 9999);  // ties eve: below her
    Table both = theirs;
    both.insert(both.begin() + 7, {"me", 9999});
    both.pop_back();
    EXPECT_EQ(CurrentTable(), both);
    EXPECT_EQ(NewEntryPlace, 8);
    SetDefaultHiscoreTable();
    LoadHiscores();
    EXPECT_EQ(CurrentTable(), both);

    // Unchanged since this game's own save: the table in memory is the one written.
    SaveEntry("top", 99999);
    EXPECT_EQ(HiscoreNames[1], "top");
    EXPECT_EQ(NewEntryPlace, 1);
    SetDefaultHiscoreTable();
    LoadHiscores();
    EXPECT_EQ(HiscoreNames[1], "top");
    EXPECT_EQ(HiscoreNames[9], "me");
}

// A read error counts as a file that cannot be read: this process's own memory file fails its
// first read with an I/O error.
TEST_F(HiscoreFileTest, AReadErrorIsReportedAndTheFileLeftAlone) {
    fs::create_symlink("/proc/self/mem", File());
    const FileLines read = ReadFileLines(File().string(), kHiscoreFileReadLimit, true);
    EXPECT_FALSE(read.readable);
    EXPECT_TRUE(read.lines.empty());
    testing::internal::CaptureStderr();
    LoadHiscores();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(CurrentTable(), kDefaultTable);
    SaveEntry("new", 50000);
    EXPECT_EQ(fs::read_symlink(File()), "/proc/self/mem");
    EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{"PELLORAN.dat"});
}
