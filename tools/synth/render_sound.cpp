/*
 * Takes a Mix through mastering to an encoded file: RunMusic has the piece composed first and
 * returns an exit code, 2 for a missing path and 1 for a failed write, while FinishEffect gets a
 * filled Mix.
 */
#include <cstdio>

#include "tools/synth/synth.h"

namespace synth {

// A little room under the -1 dBFS peak limit for the encoder's overshoot.
constexpr float kCeilingDb = -1.8f;

int RunMusic(int argc, char** argv, const PieceInfo& info, void (*compose)(Mix&)) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.ogg\n", argv[0]);
        return 2;
    }
    Mix mix(info.seconds, static_cast<std::uint32_t>(info.serial));
    compose(mix);
    mix.Master(info.level, kCeilingDb, 0.01, 0.6, info.channels == 1);
    if (!WriteVorbis(argv[1], mix, info.channels, info.serial, info.title)) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}

bool FinishEffect(Mix& mix, int channels, const Level& level, const std::string& path) {
    // A 2 ms fade-in spares the sharp attack.
    mix.Master(level, kCeilingDb, 0.002, 0.03, channels == 1);
    return WriteWave(path, mix, channels);
}

}  // namespace synth
