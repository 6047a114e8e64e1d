// Stage 1, the meadow, G major: light and pastoral. Flute over harp and a wooden bass, the
// shaker and a soft kick; a short intro, A, B (which opens as a breakdown), A in a higher voice,
// B twice, A and a close that rings out.
#include "assets/sounds/band.h"

using namespace band;

namespace {

constexpr double kSeconds = 147.98;

// The tune is a question and its answer: the first four bars close open on the dominant, the
// last four begin the same way and come home.
const char* const kChartA = "G C Am,D D | G C D7 G";
const char* const kMelodyA =
    "d5:1 g5:.5 a5:.5 b5:1 g5:1 | e5:1 c6:1 b5:1 a5:1 | a5:1.5 b5:.5 a5:1 f#5:1 | "
    "e5:1 f#5:1 a5:2 | d5:1 g5:.5 a5:.5 b5:1 g5:1 | c6:1 b5:.5 a5:.5 g5:1 e5:1 | "
    "d5:1 f#5:.5 a5:.5 c6:1 f#5:1 | g5:3 r:1";
const char* const kChartB = "C D Bm Em | C D B7 Em,D";
const char* const kMelodyB =
    "e6:1 d6:.5 c6:.5 g5:2 | f#5:1 a5:1 d6:2 | d6:.5 c6 b5 a5 f#5:2 | g5:1 b5:1 e6:2 | "
    "e6:.5 d6 c6 b5 a5:1 g5:1 | f#5:.5 g5 a5 b5 c6:1 d6:1 | d#6:1 b5:1 f#5:1 a5:1 | "
    "g5:2 f#5:2";
// A counter-line for the return: long notes under the tune.
const char* const kCounterA =
    "b4:4 | c5:2 e5:2 | e5:2 d5:2 | d5:2 c5:2 | b4:4 | a4:2 c5:2 | c5:2 a4:2 | b4:4";

const Kit kKit{"x.......x.......", "", "", "x.o.x.o.x.o.x.o.", "....x.......x...", ""};

const Kit kFill{"x.......x.......", "", "", "x.o.x.o.xxxxxxxx", "....x.......x.x.",
                "............x.x."};

void Compose(Mix& m) {
    // A stage lasts about 95 s: the tune, B and the varied return all come within the first
    // 42 bars; a second B, the tune once more and the close follow.
    const int bars = 2 + 16 + 8 + 16 + 16 + 8 + 2 + 2;
    Song s{FitTempo(bars, 4, kSeconds, 0.2, 1.5), 4, 0.2};
    m.SetReverb(0.75f, 0.4f, 0.28f);
    m.SetEcho(s.Beats(0.75), 0.3f, 0.2f);
    Patch flute = Flute(0.24f), harp = Harp(0.17f), bass = WoodBass(0.4f);
    Patch pad = Strings(0.04f), ocarina = Flute(0.2f), bell = Celesta(0.15f);
    ocarina.wave = Wave::Sine;
    ocarina.vibrato = 10;
    flute.pan = -0.15f;
    harp.pan = 0.3f;
    bell.pan = 0.35f;
    pad.pan = -0.3f;

    int bar = 0;
    Figure(m, s, harp, bar, "G D", "01232123", 4, 0.8f);
    Figure(m, s, bass, bar, "G D", "R---F---", 2, 0.8f);
    bar += 2;

    // A: the flute's tune twice, the bells doubling it the second time.
    for (int i = 0; i < 2; ++i) {
        Line(m, s, flute, (bar + 8 * i) * 4.0, kMelodyA);
        if (i == 1) Line(m, s, bell, (bar + 8) * 4.0, kMelodyA, 0.5f, 12);
        Figure(m, s, harp, bar + 8 * i, kChartA, "01232123", 4, 0.7f);
        Figure(m, s, bass, bar + 8 * i, kChartA, "R..FR.F.", 2);
        DrumPhrase(m, s, bar + 8 * i, 8, kKit, kFill, 0.55f);
    }
    bar += 16;

    // B: the ocarina low over strings. Its first half is a breakdown, the ocarina over the
    // strings and a few harp notes; the bass and the kit come back for the second half.
    Line(m, s, ocarina, bar * 4.0, kMelodyB, 0.7f, -12);
    Pad(m, s, pad, bar, kChartB, 3, 0.6f);
    Figure(m, s, harp, bar, "C D Bm Em", "0.......", 4, 0.4f);
    Figure(m, s, harp, bar + 4, "C D B7 Em,D", "0.1.2.1.", 4, 0.7f);
    Figure(m, s, bass, bar + 4, "C D B7 Em,D", "R---F---", 2);
    DrumPhrase(m, s, bar + 4, 4, kKit, kFill, 0.5f);
    bar += 8;

    // A returns: the bells with the tune, the flute below, then the flute's counter-line.
    for (int i = 0; i < 2; ++i) {
        Line(m, s, bell, (bar + 8 * i) * 4.0, kMelodyA, 0.9f);
        if (i == 0)
            Line(m, s, flute, bar * 4.0, kMelodyA, 0.6f, -12);
        else
            Line(m, s, flute, (bar + 8) * 4.0, kCounterA, 0.7f);
        Pad(m, s, pad, bar + 8 * i, kChartA, 3, 0.8f);
        Figure(m, s, harp, bar + 8 * i, kChartA, "01232123", 4, 0.6f);
        Figure(m, s, bass, bar + 8 * i, kChartA, "R..FR.FO", 2);
        DrumPhrase(m, s, bar + 8 * i, 8, kKit, kFill, 0.6f);
    }
    bar += 16;

    // B twice: the ocarina, then the flute at pitch.
    for (int i = 0; i < 2; ++i) {
        Line(m, s, i ? flute : ocarina, (bar + 8 * i) * 4.0, kMelodyB, 1.0f, i ? 0 : -12);
        Pad(m, s, pad, bar + 8 * i, kChartB, 3);
        Figure(m, s, harp, bar + 8 * i, kChartB, i ? "01232123" : "0.1.2.1.", 4, 0.6f);
        Figure(m, s, bass, bar + 8 * i, kChartB, "R.F.O.F.", 2);
        if (i)
            DrumPhrase(m, s, bar + 8, 8, kKit, kFill, 0.55f);
        else
            Drums(m, s, bar, 8, kKit, 0.5f);
    }
    bar += 16;

    Line(m, s, flute, bar * 4.0, kMelodyA);
    Line(m, s, bell, bar * 4.0, kMelodyA, 0.5f, 12);
    Figure(m, s, harp, bar, kChartA, "01232123", 4, 0.6f);
    Figure(m, s, bass, bar, kChartA, "R..FR.F.", 2);
    Drums(m, s, bar, 7, kKit, 0.55f);
    bar += 8;

    // The close: a last turn through C and D, then the chord rings and dies away slowly.
    Line(m, s, flute, bar * 4.0, "e5:1 g5:1 c6:2 | a5:1 f#5:1 d5:2", 0.9f);
    Figure(m, s, harp, bar, "C D7", "01232123", 4, 0.6f);
    Figure(m, s, bass, bar, "C D7", "R---F---", 2);
    Drums(m, s, bar, 2, kKit, 0.45f);
    bar += 2;
    Patch ring = Harp(0.2f);
    ring.decay = 4.0f;
    Line(m, s, ring, bar * 4.0, "g3+d4+g4+b4+d5:6", 1.0f, 0, 1.0);
    Line(m, s, bell, bar * 4.0, "g5+b5+d6:6", 0.8f, 0, 1.0);
    Patch end = Strings(0.045f);
    end.release = 2.5f;
    Line(m, s, end, bar * 4.0, "g3+d4+b4:6", 0.9f, 0, 1.0);
    Patch low = WoodBass(0.4f);
    low.sustain = 0.35f;
    low.decay = 1.5f;
    low.release = 2.5f;
    Line(m, s, low, bar * 4.0, "g2:6", 1.0f, 0, 1.0);
    m.Kick(s.Bar(bar), 0.5f);
}

}  // namespace

int main(int argc, char** argv) {
    return RunMusic(argc, argv, {"Pelloran: the meadow", kSeconds, 2, 0x50454c12}, Compose);
}
