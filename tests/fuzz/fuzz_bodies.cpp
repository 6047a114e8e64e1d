/*
 * Feeds one input to a game parser and returns false only when the outcome breaks a rule; a
 * refused input is a normal result. The hiscore check goes through a real file and the game's
 * global table, so it compares snapshots of that table taken between the steps. The sound checks
 * work in memory, and the wave check also plays what was accepted through the mixer.
 */
#include "tests/fuzz/fuzz_bodies.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/mixer.h"
#include "platform/sound_loading.h"
#include "shell/game_state.h"
#include "shell/hiscore_file.h"
#include "shell/hiscore_save.h"
#include "shell/screens.h"

namespace {

struct Table {
    std::string names[kHiscoreEntries + 1];
    std::int32_t scores[kHiscoreEntries + 1] = {};
    // Slot 0 is left out, since the entries count from 1.
    bool operator==(const Table& other) const {
        for (int j = 1; j <= kHiscoreEntries; ++j) {
            if (names[j] != other.names[j] || scores[j] != other.scores[j]) return false;
        }
        return true;
    }
};

Table CurrentTable() {
    Table table;
    for (int j = 1; j <= kHiscoreEntries; ++j) {
        table.names[j] = HiscoreNames[j];
        table.scores[j] = HiscoreScores[j];
    }
    return table;
}

// One folder for the whole run, in memory where the system has such a folder.
const std::string& DataFolder() {
    // Made on the first call and reused, so each input overwrites the same file. mkdtemp fills in
    // the pattern in place and returns a pointer into it, hence the copy before the pattern goes
    // away.
    static const std::string folder = [] {
        std::string pattern = access("/dev/shm", W_OK) == 0 ? "/dev/shm/pelloran-fuzz-XXXXXX"
                                                            : "/tmp/pelloran-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern.data());
        return std::string(made ? made : "/tmp");
    }();
    return folder;
}

bool WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::size_t done = 0;
    // write may take only part of the bytes, so the rest is offered again. An input of size 0
    // skips the loop and succeeds with an empty file.
    while (done < size) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    close(fd);
    return done == size;
}

bool WholeFrames(const SoundData& sound) {
    // The channel test comes first so that the remainder is never taken by zero.
    return sound.channels >= 1 && sound.rate >= 1 &&
           sound.samples.size() % static_cast<std::size_t>(sound.channels) == 0;
}

}  // namespace

bool CheckHiscoreFileInput(const std::uint8_t* data, std::size_t size) {
    SetDataDirectory(DataFolder());
    const std::string path = HiscoreFilePath();
    if (!WriteFile(path, data, size)) return true;  // nothing to try: the folder is full

    SetDefaultHiscoreTable();
    const Table defaults = CurrentTable();
    SetPlaceholderHiscoreTable();
    const Table placeholder = CurrentTable();
    // Back to the default table, because a file with an empty first line leaves the table as it
    // stands.
    SetDefaultHiscoreTable();
    const FileLines read = ReadFileLines(path, kHiscoreFileReadLimit, true);
    // The file was written just now, so failing to read it counts as a broken rule.
    if (!read.readable) return false;
    const bool accepted = TakeHiscoreFileLines(read.lines);
    const Table taken = CurrentTable();
    // A refused file must leave one of the two whole tables, not a mix with entries from the file.
    if (!accepted) return taken == defaults || taken == placeholder;

    // Saved and loaded again through the game's own routines, the table is the same.
    WriteHiscoreTable();
    // Overwrites the table in memory first; otherwise a load that did nothing would pass the
    // comparison.
    SetPlaceholderHiscoreTable();
    LoadHiscores();
    return CurrentTable() == taken;
}

bool CheckWaveInput(const std::uint8_t* data, std::size_t size) {
    auto sound = std::make_shared<SoundData>();
    if (!ParseWave(data, size, *sound)) return true;
    if (!WholeFrames(*sound) || sound->channels > 8 || sound->rate > 384000) return false;
    for (const auto& [rate, channels] : {std::pair{44100, 2}, std::pair{8000, 1}}) {
        Mixer mixer;
        mixer.SetOutputFormat(rate, channels);
        Mixer::Voice voice;
        voice.data = sound;
        voice.playing = true;
        // The mixer gets a plain pointer, so the voice has to outlive the Mix calls below.
        mixer.voices().push_back(&voice);
        // Mix counts frames, the buffer samples: 512 frames in stereo need 1024.
        std::vector<std::int16_t> out(512 * static_cast<std::size_t>(channels));
        for (int block = 0; block < 4; ++block) mixer.Mix(out.data(), 512);
    }
    return true;
}

bool CheckOggInput(const std::uint8_t* data, std::size_t size) {
    SoundData decoded;
    if (DecodeOgg(data, size, decoded, 1 << 20) && !WholeFrames(decoded)) return false;
    SoundData measured;
    // A measured piece is held to its channel count and rate only, apart from the decoding above.
    if (MeasureOgg(data, size, measured, 1 << 20) && (measured.channels < 1 || measured.rate < 1))
        return false;
    return true;
}
