// The game-over music, A minor in three: wistful and short. A music box over an electric
// piano and harp; intro, A, B, A with the flute below, half of B and a quiet close.
#include "assets/sounds/band.h"

using namespace band;

namespace {

constexpr double kSeconds = 89.10;

const char* const kChartA = "Am F C G | Am F Dm,E Am";
const char* const kMelodyA =
    "e5:2 c5:1 | a4:1.5 c5:.5 f5:1 | e5:2 g5:1 | d5:3 | e5:1 a5:1 g5:1 | f5:1.5 e5:.5 c5:1 | "
    "d5:1.5 f5:.5 g#4:1 | a4:3";
const char* const kChartB = "F G Em Am | Dm G C,F E";
const char* const kMelodyB =
    "a5:1 g5:1 f5:1 | g5:2 d5:1 | e5:1.5 d5:.5 b4:1 | c5:3 | d5:1 f5:1 a5:1 | g5:2 b4:1 | "
    "c5:1.5 e5:.5 a5:1 | g#5:3";

void Compose(Mix& m) {
    const int bars = 4 + 8 + 8 + 8 + 4 + 4;
    Song s{FitTempo(bars, 3, kSeconds, 0.2, 4.5), 3, 0.2};
    m.SetReverb(0.88f, 0.4f, 0.35f);
    m.SetEcho(s.Beats(1.5), 0.3f, 0.2f);
    Patch box = MusicBox(0.22f), keys = EPiano(0.09f), harp = Harp(0.14f);
    Patch bass = WoodBass(0.34f), pad = Strings(0.045f), flute = Flute(0.2f);
    box.pan = 0.2f;
    keys.pan = -0.25f;
    harp.pan = 0.3f;
    flute.pan = -0.1f;
    const Kit soft{"x.....", "", "", "..o.o.", "", ""};

    int bar = 0;
    Figure(m, s, harp, bar, "Am F Dm E", "012321", 4, 0.8f);
    Pad(m, s, pad, bar + 2, "Dm E", 3, 0.8f);
    bar += 4;

    Line(m, s, box, bar * 3.0, kMelodyA);
    Pad(m, s, keys, bar, kChartA, 4, 0.8f);
    Figure(m, s, bass, bar, kChartA, "R-F", 2);
    Drums(m, s, bar, 8, soft, 0.45f);
    bar += 8;

    Line(m, s, flute, bar * 3.0, kMelodyB);
    Pad(m, s, pad, bar, kChartB, 3);
    Figure(m, s, harp, bar, kChartB, "012321", 4, 0.7f);
    Figure(m, s, bass, bar, kChartB, "R-F", 2);
    Drums(m, s, bar, 8, soft, 0.5f);
    bar += 8;

    Line(m, s, box, bar * 3.0, kMelodyA);
    Line(m, s, flute, bar * 3.0, kMelodyA, 0.7f, -12);
    Pad(m, s, keys, bar, kChartA, 4, 0.8f);
    Figure(m, s, harp, bar, kChartA, "012321", 4, 0.6f);
    Figure(m, s, bass, bar, kChartA, "R-F", 2);
    Drums(m, s, bar, 8, soft, 0.5f);
    bar += 8;

    // Half of B, slower in feel: the bass holds.
    Line(m, s, box, bar * 3.0, "a5:1 g5:1 f5:1 | g5:2 d5:1 | e5:1.5 d5:.5 b4:1 | c5:3", 0.9f);
    Pad(m, s, pad, bar, "F G Em Am", 3);
    Figure(m, s, bass, bar, "F G Em Am", "R--", 2);
    bar += 4;

    // Close: the last phrase on the harp, the A minor chord left to ring.
    Figure(m, s, harp, bar, "Am F E", "012321", 4, 0.6f);
    Line(m, s, flute, bar * 3.0, "c5:3 | a4:3 | g#4:3", 0.7f);
    Figure(m, s, bass, bar, "Am F E", "R--", 2);
    Patch ring = MusicBox(0.2f);
    ring.decay = 4.0f;
    Line(m, s, ring, (bar + 3) * 3.0, "a4+c5+e5+a5:6", 1.0f, 0, 1.0);
    Patch end = Strings(0.05f);
    end.release = 2.5f;
    Line(m, s, end, (bar + 3) * 3.0, "a3+e4+a4+c5:5", 1.0f, 0, 1.0);
    Line(m, s, bass, (bar + 3) * 3.0, "a2:5", 1.0f, 0, 1.0);
}

}  // namespace

// The game plays this piece at 18, straight after a stage's music at up to 42: it is mastered
// about 5 dB louder than the other pieces, with more limiting, so that a game over does not
// drop away.
constexpr Level kLevel{-12.0f, 8.0f};

int main(int argc, char** argv) {
    return RunMusic(argc, argv, {"Pelloran: game over", kSeconds, 2, 0x50454c11, kLevel}, Compose);
}
