// The hiscore file's load and save: that neither a damaged file, a failed write, a link another
// account laid, two games at once nor a killed save can cost the player the table or a file.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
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
#include "shell/hiscore_save.h"
#include "shell/screens.h"
#include "tests/hiscore_tables.h"
#include "tests/kit.h"

namespace {

namespace fs = std::filesystem;

TEST_F(HiscoreFileTest, AFailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
    PutTable(kPlayedTable);
    WriteHiscoreTable();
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

// Runs the body in a child process as the ordinary user 65534 (root may read and write any
// file), with the folder and, unless `others_file`, the file handed to that user, and standard
// error going to err_path when one is given. The child's exit status is the result.
template <typename Body>
int InChildAsUser(const fs::path& folder, const fs::path& file, bool others_file,
                  const fs::path& err_path, Body body) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (!err_path.empty()) {
            const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            if (err < 0 || dup2(err, 2) < 0) _exit(3);
        }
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
        const int status = InChildAsUser(folder_, File(), false, {}, [&] {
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
    WriteHiscoreTable();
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
            WriteHiscoreTable();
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

// The name a save gives its temporary file: the file's own inode number, 16 hex digits, and a
// tail of six letters or digits.
std::string TemporaryNameFor(const fs::path& file, const std::string& tail,
                             const std::string& name = "PELLORAN.dat") {
    struct stat info {};
    if (lstat(file.c_str(), &info) != 0) return "";
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(info.st_ino));
    return name + ".tmp." + digits + "." + tail;
}

// A save killed between naming its temporary file and the rename leaves it; the next save
// removes such a file, and only such a file. Its name carries its own inode number, so what
// the user keeps under a name like it, a copy of one included, stays.
TEST_F(HiscoreFileTest, OnlyWhatAKilledSaveLeftBehindIsRemoved) {
    PutTable(kPlayedTable);
    const std::string table = JoinLines(HiscoreFileLines(), "\r\n");
    const fs::path elsewhere = folder_ / "elsewhere";
    fs::create_directory(elsewhere);
    WriteBytes(elsewhere / "linked.dat", table);
    enum Kind { File, Folder, Link, HardLink, OthersFile };
    enum Naming {
        Given,      // the name as written
        OwnInode,   // PELLORAN.dat.tmp.<its own inode>.<tail>, the tail as written
        OtherInode  // as a temporary, with the inode of elsewhere/linked.dat: a copy of one
    };
    const struct {
        const char* what;
        std::string name;  // the name, or the tail where the inode is put in
        Naming naming;
        std::string bytes;
        Kind kind;
        bool old;  // unchanged for a minute
        bool removed;
    } cases[] = {
        {"a whole table", "AbC123", OwnInode, table, File, true, true},
        {"cut in a line", "zzzzzz", OwnInode, table.substr(0, 150), File, true, true},
        {"killed before its first write", "000000", OwnInode, "", File, true, true},
        {"cut between CR and LF", "crcrcr", OwnInode, table.substr(0, table.find('\n')), File, true,
         true},
        {"the user's copy named like a temporary", "PELLORAN.dat.tmp.backup", Given, table, File,
         true, false},
        {"an older game's temporary", "PELLORAN.dat.tmp.AbC123", Given, table, File, true, false},
        {"a copy of a temporary", "copy00", OtherInode, table, File, true, false},
        {"notes", "notes0", OwnInode, "notes\n", File, true, false},
        {"a number", "digits", OwnInode, "12345\n", File, true, false},
        {"longer than a table", "longer", OwnInode, table + "more\r\n", File, true, false},
        {"recent: a live save may write it", "recent", OwnInode, table, File, false, false},
        {"a folder", "folder", OwnInode, "", Folder, true, false},
        {"a link", "linked", OwnInode, "", Link, true, false},
        {"a file with a second link", "hard00", OwnInode, table, HardLink, true, false},
        {"another user's", "theirs", OwnInode, table, OthersFile, true, false},
        {"a tail of seven", "ABCDEFG", OwnInode, table, File, true, false},
        {"a tail of five", "ABCDE", OwnInode, table, File, true, false},
        {"a tail with a dash", "AB-CDE", OwnInode, table, File, true, false},
        {"another file's name", "other.dat.tmp.ABCDEF", Given, table, File, true, false},
        {"a backup", "PELLORAN.dat.bak", Given, table, File, true, false},
    };
    std::vector<fs::path> paths;
    for (const auto& c : cases) {
        const fs::path made = folder_ / ("made-" + std::to_string(paths.size()));
        if (c.kind == Folder) {
            fs::create_directory(made);
        } else if (c.kind == Link) {
            fs::create_symlink("elsewhere/linked.dat", made);
        } else {
            WriteBytes(made, c.bytes);
            if (c.kind == HardLink) fs::create_hard_link(made, elsewhere / "hard.dat");
            if (c.kind == OthersFile && (geteuid() != 0 || chown(made.c_str(), 12345, 12345) != 0))
                fs::remove(made);  // only root can hand a file over
        }
        const std::string name = c.naming == Given ? c.name
                                 : c.naming == OwnInode
                                     ? TemporaryNameFor(made, c.name)
                                     : TemporaryNameFor(elsewhere / "linked.dat", c.name);
        paths.push_back(folder_ / name);
        if (fs::exists(fs::symlink_status(made))) fs::rename(made, paths.back());
        const struct timespec minute_ago[2] = {{time(nullptr) - 60, 0}, {time(nullptr) - 60, 0}};
        if (c.old) utimensat(AT_FDCWD, paths.back().c_str(), minute_ago, AT_SYMLINK_NOFOLLOW);
    }
    SaveEntry("new", 99999);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        if (c.kind == OthersFile && geteuid() != 0) continue;
        EXPECT_EQ(fs::exists(fs::symlink_status(paths[i])), !c.removed) << c.what;
        if (!c.removed && (c.kind == File || c.kind == HardLink || c.kind == OthersFile)) {
            EXPECT_EQ(ReadBytes(paths[i]), c.bytes) << c.what;
        }
    }
    EXPECT_EQ(ReadBytes(elsewhere / "linked.dat"), table);
    SetDefaultHiscoreTable();
    LoadHiscores();
    EXPECT_EQ(HiscoreNames[1], "new");
}

// A live save holds a lock on its temporary file while it writes it: another save, even one
// that does not hold the same folder lock, leaves it alone.
TEST_F(HiscoreFileTest, ATemporaryFileOfALiveSaveIsLeftAlone) {
    PutTable(kPlayedTable);
    const fs::path made = folder_ / "made";
    WriteBytes(made, JoinLines(HiscoreFileLines(), "\r\n").substr(0, 100));
    const fs::path live = folder_ / TemporaryNameFor(made, "live00");
    fs::rename(made, live);
    const struct timespec minute_ago[2] = {{time(nullptr) - 60, 0}, {time(nullptr) - 60, 0}};
    utimensat(AT_FDCWD, live.c_str(), minute_ago, 0);
    const int fd = open(live.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    SaveEntry("new", 99999);
    EXPECT_TRUE(fs::exists(live));
    close(fd);
    SaveEntry("two", 99999);
    EXPECT_FALSE(fs::exists(live));
}

// Where the system cannot give a file made without a name a name (no /proc), the save makes
// its temporary file with one: the file is replaced all the same and nothing is left beside it.
TEST_F(HiscoreFileTest, ASaveWithoutProcLeavesOnlyTheFile) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can take /proc away in a mount namespace";
    PutTable(kPlayedTable);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            umount2("/proc", MNT_DETACH) != 0)
            _exit(77);
        if (access("/proc/self/fd", F_OK) == 0) _exit(3);
        SaveEntry("new", 99999);
        SaveEntry("two", 99999);
        _exit(0);
    }
    int status = -1;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount namespace here";
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{"PELLORAN.dat"});
    SetDefaultHiscoreTable();
    LoadHiscores();
    EXPECT_EQ(HiscoreNames[1], "new");
    EXPECT_EQ(HiscoreNames[2], "two");  // equal scores: the later one below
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

namespace {

// A link of the user `uid`, as that user makes it (or root hands it over, in a folder the user
// cannot write).
bool LinkOf(uid_t uid, const fs::path& target, const fs::path& link) {
    return symlink(target.c_str(), link.c_str()) == 0 && lchown(link.c_str(), uid, uid) == 0;
}

}  // namespace

// A game run by root follows a link only where no other account can have put it: the link is
// root's own, or the folder holding it can be written by root alone. A link another account
// planted in a folder it can write is not followed: the file it leads to stays as it was, one
// line on standard error names the link and why, and the entry shows in the table.
TEST_F(HiscoreFileTest, ALinkAnotherAccountMayHavePlantedIsNotFollowed) {
    if (geteuid() != 0) GTEST_SKIP() << "the trap is laid for root by another account";
    chmod(folder_.c_str(), 0755);
    const fs::path victim = folder_ / "victim";
    constexpr uid_t kRoot = 0;
    constexpr uid_t kNobody = 65534;
    const struct {
        const char* what;
        uid_t link_owner;
        uid_t folder_owner;  // the folder's group is nobody's
        mode_t folder_mode;
        bool folder_is_link;  // the data folder itself is the link, to a folder holding the victim
        bool followed;
    } cases[] = {
        {"nobody's link in nobody's folder", kNobody, kNobody, 0755, false, false},
        {"nobody's link in a folder all can write", kNobody, kRoot, 0777, false, false},
        {"nobody's link in a sticky folder all can write", kNobody, kRoot, 01777, false, false},
        {"nobody's link in a folder its group can write", kNobody, kRoot, 0775, false, false},
        {"nobody's link as the data folder, in nobody's folder", kNobody, kNobody, 0755, true,
         false},
        {"nobody's link in a folder only root can write", kNobody, kRoot, 0755, false, true},
        {"root's link in nobody's folder", kRoot, kNobody, 0755, false, true},
    };
    int round = 0;
    for (const auto& c : cases) {
        const fs::path data = folder_ / ("D" + std::to_string(round++));
        const std::string secret = "secret\n";
        WriteBytes(victim, secret);
        chmod(victim.c_str(), 0600);
        fs::path holder = data;  // the folder that holds the link
        fs::path file = data / "PELLORAN.dat";
        fs::create_directory(data);
        if (c.folder_is_link) {
            holder = data / "up";
            fs::create_directory(holder);
            fs::rename(victim, folder_ / "PELLORAN.dat");
            file = holder / "pelloran" / "PELLORAN.dat";
        }
        ASSERT_EQ(chown(holder.c_str(), c.folder_owner, kNobody), 0);
        ASSERT_EQ(chmod(holder.c_str(), c.folder_mode), 0);
        ASSERT_TRUE(LinkOf(c.link_owner, c.folder_is_link ? folder_ : victim,
                           c.folder_is_link ? holder / "pelloran" : file))
            << c.what;
        const fs::path written = c.folder_is_link ? folder_ / "PELLORAN.dat" : victim;

        SetDataDirectory(file.parent_path().string());
        SetDefaultHiscoreTable();
        testing::internal::CaptureStderr();
        SaveEntry("new", 50000);  // a game over entered directly, as the runner's --start does
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(HiscoreNames[1], "new") << c.what;
        const std::string now = ReadBytes(written);
        if (c.followed) {
            EXPECT_EQ(said, "") << c.what;
            EXPECT_EQ(now, JoinLines(HiscoreFileLines(), "\r\n")) << c.what;
        } else {
            EXPECT_EQ(now, secret) << c.what;
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.what << ": " << said;
            EXPECT_NE(said.find("the hiscore file " + file.string()), std::string::npos) << said;
            EXPECT_NE(said.find("is another account's (uid 65534) in a folder others can write"),
                      std::string::npos)
                << said;
            struct stat info {};
            ASSERT_EQ(stat(written.c_str(), &info), 0);
            EXPECT_EQ(info.st_uid, 0u);
            EXPECT_EQ(info.st_mode & 07777, 0600u);
            // Start-up reads nothing through it either, and says so once.
            testing::internal::CaptureStderr();
            SetDefaultHiscoreTable();
            LoadHiscores();
            const std::string at_start = testing::internal::GetCapturedStderr();
            EXPECT_EQ(CurrentTable(), kDefaultTable) << c.what;
            EXPECT_EQ(std::count(at_start.begin(), at_start.end(), '\n'), 1) << at_start;
            SaveEntry("two", 60000);
            EXPECT_EQ(ReadBytes(written), secret) << c.what;
        }
        fs::remove_all(data);
        fs::remove(written);
    }
    SetDataDirectory(folder_.string());
}

// The data folder cannot be made, as when another user's game is pointed into a folder of
// root's: the line names that folder and the real reason.
TEST_F(HiscoreFileTest, ADataFolderThatCannotBeMadeIsNamedWithTheReason) {
    if (geteuid() != 0) GTEST_SKIP() << "the folder above must be another user's";
    chmod(folder_.c_str(), 0755);
    const fs::path data = folder_ / "pelloran";
    const fs::path err_path = fs::path(folder_.string() + ".err");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (err < 0 || dup2(err, 2) < 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        SetDataDirectory(data.string());
        SetDefaultHiscoreTable();
        SaveEntry("new", 50000);
        _exit(HiscoreNames[1] == "new" ? 0 : 1);
    }
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(fs::exists(data));
    const std::string said = ReadBytes(err_path);
    fs::remove(err_path);
    EXPECT_EQ(said, "pelloran: cannot write the hiscore file " + (data / "PELLORAN.dat").string() +
                        " (cannot create the folder " + data.string() +
                        ": Permission denied); the new score is not kept\n");
}

// Another game saved after this one read the file: this game's entry joins the table on disk
// by the same insertion rule, and that table shows.
TEST_F(HiscoreFileTest, ASaveAfterAnotherGamesSaveKeepsBothEntries) {
    PutTable(kPlayedTable);
    WriteHiscoreTable();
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

// ---------------------------------------------------------------- locks, owners, reports

namespace {

// Ends one game in each folder at once: each child process reads the hiscore file of its
// folder at start-up, waits until every game has, then saves its own entry (name "g" and a
// letter, score 2000 + 100 x its number), as the ordinary user 65534 when `as_user` and this
// is root. True when every game's save returned.
bool EndGamesAtOnce(const std::vector<fs::path>& folders, bool as_user) {
    int ready[2];
    int go[2];
    if (pipe(ready) != 0 || pipe(go) != 0) return false;
    std::vector<pid_t> games;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        const pid_t child = fork();
        if (child < 0) return false;
        if (child == 0) {
            close(ready[0]);
            close(go[1]);
            if (as_user && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
            SetDataDirectory(folders[i].string());
            SetDefaultHiscoreTable();
            LoadHiscores();
            close(ready[1]);
            char c;
            while (read(go[0], &c, 1) < 0 && errno == EINTR) {
            }
            SaveHiscoreEntry("g" + std::string(1, static_cast<char>('a' + i)),
                             2000 + 100 * static_cast<std::int32_t>(i));
            _exit(0);
        }
        games.push_back(child);
    }
    close(ready[1]);
    close(go[0]);
    char c;
    while (read(ready[0], &c, 1) != 0 && errno == EINTR) {
    }
    close(ready[0]);
    close(go[1]);  // every game goes
    bool all = true;
    for (const pid_t game : games) {
        int status = -1;
        waitpid(game, &status, 0);
        all = all && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return all;
}

// The entries of games 0 .. count-1 of EndGamesAtOnce that the file's table lacks.
std::vector<std::string> EntriesLost(const fs::path& file, std::size_t count) {
    SetDefaultHiscoreTable();
    EXPECT_TRUE(TakeHiscoreFileLines(SplitCrLf(ReadBytes(file)))) << file;
    std::vector<std::string> lost;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string name = "g" + std::string(1, static_cast<char>('a' + i));
        bool found = false;
        for (int j = 1; j <= kHiscoreEntries; ++j) {
            found = found || (HiscoreNames[j] == name &&
                              HiscoreScores[j] == 2000 + 100 * static_cast<std::int32_t>(i));
        }
        if (!found) lost.push_back(name);
    }
    return lost;
}

}  // namespace

// Eight games ending at once keep all eight entries: in a plain folder, in one that can be
// written but not listed (no lock on the folder can be taken there), and with the file a link
// that games in two folders share (the lock is where the file is replaced).
TEST_F(HiscoreFileTest, GamesEndingAtOnceKeepEveryEntry) {
    const fs::path plain = folder_ / "plain";
    const fs::path unlisted = folder_ / "unlisted";
    const fs::path shared = folder_ / "shared";
    const fs::path left = folder_ / "left";
    const fs::path right = folder_ / "right";
    for (const fs::path& f : {plain, unlisted, shared, left, right}) fs::create_directory(f);
    chmod(folder_.c_str(), 0711);  // the ordinary user passes through
    fs::create_symlink("../shared/scores.dat", left / "PELLORAN.dat");
    fs::create_symlink("../shared/scores.dat", right / "PELLORAN.dat");
    const struct {
        const char* what;
        fs::path file;
        std::vector<fs::path> folders;
        bool as_user;
    } cases[] = {
        {"a plain folder", plain / "PELLORAN.dat", std::vector<fs::path>(8, plain), false},
        {"a folder of mode 333", unlisted / "PELLORAN.dat", std::vector<fs::path>(8, unlisted),
         true},
        {"a link from two folders",
         shared / "scores.dat",
         {left, right, left, right, left, right, left, right},
         false},
    };
    PutTable(kDefaultTable);
    const std::string defaults = JoinLines(HiscoreFileLines(), "\r\n");
    for (const auto& c : cases) {
        for (int round = 0; round < 4; ++round) {
            const fs::path folder = c.file.parent_path();
            chmod(folder.c_str(), 0755);
            WriteBytes(c.file, defaults);
            if (c.as_user && geteuid() == 0) {
                ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
                ASSERT_EQ(chown(c.file.c_str(), 65534, 65534), 0);
            }
            if (c.folders[0] == unlisted) chmod(folder.c_str(), 0333);
            ASSERT_TRUE(EndGamesAtOnce(c.folders, c.as_user)) << c.what;
            chmod(folder.c_str(), 0755);
            EXPECT_EQ(EntriesLost(c.file, 8), std::vector<std::string>{})
                << c.what << ", round " << round;
        }
    }
}

// Another program holds a lock that the save takes: the save waits for it a few seconds at
// most; past that the entry shows but is not kept, and one line on standard error says so.
TEST_F(HiscoreFileTest, ALockHeldElsewhereHoldsUpTheSaveOnlyAFewSeconds) {
    const struct {
        const char* what;
        bool folder;  // the folder's lock, else the file's
        int hold_ms;
        bool kept;
    } cases[] = {
        {"the folder, for a moment", true, 300, true},
        {"the folder, for long", true, 8000, false},
        {"the file, for long", false, 8000, false},
    };
    for (const auto& c : cases) {
        PutTable(kPlayedTable);
        WriteHiscoreTable();
        LoadHiscores();
        const std::string before = ReadBytes(File());
        int held[2];
        ASSERT_EQ(pipe(held), 0);
        const pid_t holder = fork();
        ASSERT_GE(holder, 0);
        if (holder == 0) {
            const int fd = open((c.folder ? folder_ : File()).c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0 || flock(fd, LOCK_EX) != 0) _exit(2);
            if (write(held[1], "x", 1) != 1) _exit(3);
            usleep(static_cast<useconds_t>(c.hold_ms) * 1000);
            _exit(0);
        }
        close(held[1]);
        char x;
        ASSERT_EQ(read(held[0], &x, 1), 1);
        close(held[0]);
        const auto start = std::chrono::steady_clock::now();
        testing::internal::CaptureStderr();
        SaveEntry("new", 50000);
        const std::string said = testing::internal::GetCapturedStderr();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        kill(holder, SIGKILL);
        waitpid(holder, nullptr, 0);

        EXPECT_LT(seconds, 5.0) << c.what;
        EXPECT_EQ(HiscoreNames[2], "new") << c.what;  // the table in memory has the entry
        if (c.kept) {
            EXPECT_EQ(said, "") << c.what;
            SetDefaultHiscoreTable();
            LoadHiscores();
            EXPECT_EQ(HiscoreNames[2], "new") << c.what;
        } else {
            EXPECT_EQ(ReadBytes(File()), before) << c.what;
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.what << ": " << said;
            EXPECT_NE(said.find(File().string()), std::string::npos) << said;
            EXPECT_NE(said.find("not kept"), std::string::npos) << said;
        }
    }
}

// Where the file can be read but not replaced, the entry shows and one line on standard
// error says that it is not kept and why; the file stays as it was.
TEST_F(HiscoreFileTest, AScoreThatCannotBeKeptIsReportedOnce) {
    const fs::path err_path = fs::path(folder_.string() + ".err");
    const fs::path locked_away = folder_ / "locked-away";
    const struct {
        const char* what;
        mode_t file_mode;
        mode_t folder_mode;
        bool others_file;  // the file stays root's
        bool linked;       // the file is a link into a folder of root's that the user cannot write
        const char* why;
    } cases[] = {
        {"a read-only folder", 0644, 0555, false, false, "Permission denied"},
        {"a read-only mode", 0444, 0755, false, false, "read-only"},
        {"root's file, readable by all", 0644, 0755, true, false, "Permission denied"},
        {"a link into a folder the user cannot write", 0666, 0755, false, true,
         "Permission denied"},
    };
    for (const auto& c : cases) {
        if ((c.others_file || c.linked) && geteuid() != 0) continue;  // root hands files over
        PutTable(kPlayedTable);
        const std::string before = JoinLines(HiscoreFileLines(), "\r\n");
        fs::path written = File();
        if (c.linked) {
            fs::create_directory(locked_away);
            written = locked_away / "scores.dat";
            fs::create_symlink(written, File());
        }
        WriteBytes(written, before);
        chmod(written.c_str(), c.file_mode);
        chmod(folder_.c_str(), c.folder_mode);
        const int status = InChildAsUser(folder_, File(), c.others_file, err_path, [&] {
            SetDefaultHiscoreTable();
            LoadHiscores();
            SaveEntry("new", 50000);
            return HiscoreNames[2] == "new" && HiscoreScores[1] == 98765;
        });
        chmod(folder_.c_str(), 0755);
        EXPECT_EQ(status, 0) << c.what;
        EXPECT_EQ(ReadBytes(written), before) << c.what;
        const std::string said = ReadBytes(err_path);
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.what << ": " << said;
        EXPECT_NE(said.find("pelloran: "), std::string::npos) << said;
        EXPECT_NE(said.find(File().string()), std::string::npos) << said;
        EXPECT_NE(said.find(c.why), std::string::npos) << said;
        EXPECT_NE(said.find("not kept"), std::string::npos) << said;
        fs::remove(File());
        fs::remove_all(locked_away);
    }
    fs::remove(err_path);
}

// A save by root keeps the player's file the player's: owner and group, and the mode.
TEST_F(HiscoreFileTest, AReplacedFileKeepsItsOwnerAndGroup) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can hand a file to another user";
    PutTable(kPlayedTable);
    WriteBytes(File(), JoinLines(HiscoreFileLines(), "\r\n"));
    ASSERT_EQ(chown(File().c_str(), 12345, 23456), 0);
    chmod(File().c_str(), 0640);
    LoadHiscores();
    SaveEntry("new", 50000);
    struct stat info {};
    ASSERT_EQ(stat(File().c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 12345u);
    EXPECT_EQ(info.st_gid, 23456u);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    SetDefaultHiscoreTable();
    LoadHiscores();
    EXPECT_EQ(HiscoreNames[2], "new");
}

// The file was damaged after start-up read it: it holds no other game's table, so the save
// keeps the table in memory and adds the entry.
TEST_F(HiscoreFileTest, AFileDamagedDuringPlayCostsNothingAtTheSave) {
    PutTable(kPlayedTable);
    WriteHiscoreTable();
    SetDefaultHiscoreTable();
    LoadHiscores();
    std::string damaged = ReadBytes(File());
    damaged[damaged.find("\r\n", 100) - 1] ^= 1;  // one digit of a code or score line
    WriteBytes(File(), damaged);
    SaveEntry("new", 50000);
    Table expected = kPlayedTable;
    expected.insert(expected.begin() + 1, {"new", 50000});
    expected.pop_back();
    EXPECT_EQ(CurrentTable(), expected);
    EXPECT_EQ(NewEntryPlace, 2);
    SetDefaultHiscoreTable();
    LoadHiscores();
    EXPECT_EQ(CurrentTable(), expected);
}
