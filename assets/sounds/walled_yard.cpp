// Stage 4, the walled yard, D minor: tense and marching. A brass tune over a driving bass
// ostinato and a snare march; a drum intro, A, B (opening as a breakdown) with a break, A and a
// hard stop.
#include "assets/sounds/band.h"

using namespace band;

namespace {

constexpr double kSeconds = 96.26;

const char* const kChartA = "Dm Dm Bb A | Dm Gm A Dm";
const char* const kMelodyA =
    "d5:1.5 d5:.5 f5:1 a5:1 | g5:1 f5:1 e5:2 | f5:1.5 f5:.5 d5:1 bb4:1 | a4:2 c#5:2 | "
    "d5:1.5 e5:.5 f5:1 a5:1 | bb5:1.5 a5:.5 g5:2 | a5:1 g5:.5 f5:.5 e5:1 c#5:1 | d5:3 r:1";
const char* const kHarmonyA =
    "a4:1.5 a4:.5 d5:1 f5:1 | d5:1 d5:1 c5:2 | d5:1.5 d5:.5 bb4:1 f4:1 | e4:2 a4:2 | "
    "a4:1.5 c5:.5 d5:1 f5:1 | g5:1.5 f5:.5 d5:2 | e5:1 e5:.5 d5:.5 c#5:1 a4:1 | f4:3 r:1";
// B stands over Gm Dm Bb A | Gm Dm E,A A7, its call and answer alone.
const char* const kMelodyBCall = "bb5:2 a5:1 g5:1 | a5:2 f5:2 | d6:1.5 c6:.5 bb5:1 a5:1 | e5:4";
const char* const kMelodyBAnswer =
    "g5:1 bb5:1 d6:1 g6:1 | f6:2 d6:2 | e6:1.5 d6:.5 c#6:1 b5:1 | c#6:2 a5:2";

// The tune's march is light, the snare on the backbeat with a few grace notes; B and the break
// drive harder.
const Kit kMarchLight{"x.......x.......", "....x..o....x.o.", "", "", "", "............x..."};
const Kit kMarch{"x.......x.......", "x..ox.o.x..ox.oo", "", "", "", "............x..."};
const Kit kBreak{"x...x...x...x...", "xoooxoooxoooxxxx", "", "", "", "x.......x......."};

const Kit kFill{"x.......x.......", "x..ox.o.xxxxxxxx", "", "", "", "x.......x...x.x."};

void Compose(Mix& m) {
    const int bars = 4 + 16 + 12 + 8 + 1;
    Song s{FitTempo(bars, 4, kSeconds, 0.1, 2.0), 4, 0.1};
    m.SetReverb(0.7f, 0.5f, 0.22f);
    Patch brass = Brass(0.14f), clar = Clarinet(0.11f), bass = SynthBass(0.32f);
    Patch strings = Strings(0.05f), low = Brass(0.1f);
    brass.pan = -0.1f;
    clar.pan = 0.3f;
    strings.pan = -0.3f;
    low.cutoff = 500;
    low.cutoff_env = 900;

    int bar = 0;
    Drums(m, s, bar, 2, Kit{"", "x..ox.o.x..ox.oo", "", "", "", ""}, 0.6f);
    Figure(m, s, bass, bar + 2, "Dm Dm", "RRORRRFR", 2);
    Drums(m, s, bar + 2, 2, kMarch, 0.65f);
    bar += 4;

    for (int i = 0; i < 2; ++i) {
        Line(m, s, brass, (bar + 8 * i) * 4.0, kMelodyA);
        if (i) Line(m, s, clar, (bar + 8) * 4.0, kHarmonyA);
        Figure(m, s, bass, bar + 8 * i, kChartA, "RRORRRFR", 2);
        Figure(m, s, low, bar + 8 * i, kChartA, "0.......", 3, 0.8f);
        DrumPhrase(m, s, bar + 8 * i, 8, kMarchLight, kFill, 0.7f);
    }
    bar += 16;

    // B opens as a breakdown: the clarinet over the strings and a held bass, the kit silent;
    // the brass, the bass's drive and the march come back for its second half.
    Line(m, s, clar, bar * 4.0, kMelodyBCall, 0.8f);
    Line(m, s, clar, (bar + 4) * 4.0, kMelodyBAnswer, 1.1f);
    Pad(m, s, strings, bar, "Gm Dm Bb A", 3, 0.8f);
    Figure(m, s, bass, bar, "Gm Dm Bb A", "R-------", 2, 0.5f);
    Line(m, s, brass, (bar + 4) * 4.0, kMelodyBAnswer, 0.6f, -12);
    Pad(m, s, strings, bar + 4, "Gm Dm E,A A7", 3);
    Figure(m, s, bass, bar + 4, "Gm Dm E,A A7", "R.R.R.FR", 2);
    DrumPhrase(m, s, bar + 4, 4, kMarch, kFill, 0.65f);
    bar += 8;
    // The break: drums and the ostinato alone, rising by step.
    Figure(m, s, bass, bar, "Dm Eb E A7", "RRORRROR", 2);
    Pad(m, s, strings, bar, "Dm Eb E A7", 3, 1.1f);
    Drums(m, s, bar, 4, kBreak, 0.7f);
    bar += 4;

    Line(m, s, brass, bar * 4.0, kMelodyA, 1.1f);
    Line(m, s, clar, bar * 4.0, kHarmonyA);
    Pad(m, s, strings, bar, kChartA, 3);
    Figure(m, s, bass, bar, kChartA, "RRORRRFR", 2);
    Drums(m, s, bar, 8, kMarchLight, 0.7f);
    bar += 8;

    // A hard stop: three hits and a held D.
    Line(m, s, brass, bar * 4.0, "d5+f5+a5:.5 d5+f5+a5:.5 d5+f5+a5:3", 1.1f, 0, 0.9);
    Line(m, s, low, bar * 4.0, "d3:.5 d3:.5 d3:3", 1.0f, 0, 0.9);
    Line(m, s, bass, bar * 4.0, "d2:.5 d2:.5 d2:3", 1.0f, 0, 0.9);
    Drums(m, s, bar, 1, Kit{"xx.......", "xx.......", "", "", "", "x........"}, 0.8f);
}

}  // namespace

int main(int argc, char** argv) {
    return RunMusic(argc, argv, {"Pelloran: the walled yard", kSeconds, 2, 0x50454c15}, Compose);
}
