// The hiscore file's load at start-up, and the game over's save, which holds the file's locks,
// takes in what another game saved meanwhile and says in one line a table that is not kept.
#include "shell/hiscore_save.h"

#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/timing.h"
#include "shell/game_state.h"
#include "shell/hiscore_file.h"
#include "shell/hiscore_table.h"
#include "shell/screens.h"

namespace {

constexpr int kFilePause = 508;

// A save waits this long at most for another program's lock on the file, so that a game
// over never hangs: a held lock beyond it costs this entry, and says so.
constexpr int kLockWait = 3000;

// The file's lines as this game last read or wrote them, and where: a save finds out through
// them whether another game has saved since.
std::string known_path;
std::vector<std::string> known_lines;
// Start-up could not read the file and has said that new scores will not be kept.
bool unreadable_reported = false;

void Remember(const std::string& path, const std::vector<std::string>& lines) {
    known_path = path;
    known_lines = lines;
}

bool ChangedSinceRead(const std::string& path, const std::vector<std::string>& lines) {
    return path == known_path ? lines != known_lines : !lines.empty();
}

void ReportNotKept(const std::string& path, const std::string& what, const std::string& why) {
    ReportProblem(what + " the hiscore file " + path + " (" + why + "); the new score is not kept");
}

// Under the locks: reads the file again, lets the change run on what is on disk (another game
// may have saved since), and writes the table unless the file cannot be read. A score that
// is not kept is said on standard error, once per save, unless start-up has said it already.
template <typename Change>
void SaveUnderLock(Change change) {
    const std::string path = HiscoreFilePath();
    HeldFile held(path, kLockWait);
    const FileLines on_disk = held.ReadLines(kHiscoreFileReadLimit);
    change(on_disk);
    switch (held.state()) {
        case HeldFile::State::Held:
            break;
        case HeldFile::State::Unreadable:
            if (!unreadable_reported || path != known_path)
                ReportNotKept(path, "cannot read", held.problem());
            return;  // a file that cannot be read is never written over
        case HeldFile::State::Busy:
            ReportNotKept(path, "waited " + std::to_string(kLockWait / 1000) + " s in vain for",
                          held.problem());
            return;
        case HeldFile::State::Failed:
            ReportNotKept(path, "cannot write", held.problem());
            return;
    }
    if (!on_disk.readable) {
        ReportNotKept(path, "cannot read", on_disk.problem);
        return;
    }
    const std::vector<std::string> lines = HiscoreFileLines();
    if (held.Replace(lines))
        Remember(path, lines);
    else
        ReportNotKept(path, "cannot replace", held.problem());
}

}  // namespace

std::string HiscoreFilePath() {
    return GetDataDirectory() + "/" + kHiscoreFileName;
}

Routine LoadHiscores() {
    const std::string path = HiscoreFilePath();
    const FileLines read = ReadFileLines(path, kHiscoreFileReadLimit, true);
    if (!read.readable) {
        ReportProblem("cannot read the hiscore file " + path + " (" + read.problem +
                      "); it is left as it is and new scores will not be kept");
    }
    unreadable_reported = !read.readable;
    TakeHiscoreFileLines(read.lines);
    Remember(path, read.lines);
    Delay(kFilePause);
    return Routine::RunTitleMenu;
}

void SaveHiscoreEntry(const std::string& name, std::int32_t score) {
    SubsystemsReady = 1;
    SaveUnderLock([&](const FileLines& on_disk) {
        // Another game ended since this one read the file: the entry joins the table on disk,
        // by the same rule, so that neither game's entry is lost. A file that does not verify
        // (damaged since start-up) holds no other game's table: the one in memory stays.
        DecodedTable theirs;
        if (on_disk.readable && ChangedSinceRead(HiscoreFilePath(), on_disk.lines) &&
            DecodeHiscoreFileLines(on_disk.lines, theirs)) {
            NewEntryPlace = 0;
            TakeDecodedTable(theirs);
        }
        InsertHiscoreEntry(name, score);
    });
    Delay(kFilePause);
}

void WriteHiscoreTable() {
    SaveUnderLock([](const FileLines&) {});
}
