// The title music, D major: whimsical and magical. Celesta and flute over harp and a plucked
// bass; intro, A, B, A with a counter-line and a running variation, a quiet bridge in B minor,
// the last A a tone higher in E major and a sparkling close.
#include "assets/sounds/band.h"

using namespace band;

namespace {

constexpr double kSeconds = 190.28;

const char* const kChartA1 = "D Bm G A | D Bm Em,A D";
const char* const kChartA2 = "D Bm G A | D Bm G,A D";
const char* const kMelodyA1 =
    "f#5:1 a5:.5 f#5:.5 d5:1 a4:1 | b4:.5 d5:.5 f#5:1 b5:2 | g5:.5 f#5 e5 d5 b4:1 d5:1 | "
    "e5:1.5 c#5:.5 a4:2 | f#5:1 a5:.5 b5:.5 a5:1 f#5:1 | d6:1 c#6:.5 b5:.5 f#5:2 | "
    "g5:.5 a5 b5 g5 e5:1 c#5:1 | d5:3 r:1";
const char* const kMelodyA2 =
    "f#5:1 a5:.5 f#5:.5 d5:1 a4:1 | b4:.5 d5:.5 f#5:1 b5:2 | g5:.5 f#5 e5 d5 b4:1 d5:1 | "
    "e5:1.5 c#5:.5 a4:2 | f#5:1 a5:.5 b5:.5 a5:1 f#5:1 | d6:1 c#6:.5 b5:.5 f#5:2 | "
    "b5:.5 a5 g5 b5 a5:1 e5:1 | d5:2 a4:.5 d5:.5 f#5:1";
// The tune's second half as it returns on the flute: the long notes filled with running ones.
const char* const kMelodyA3 =
    "f#5:.5 e5:.5 f#5:.5 a5:.5 d6:1 a5:1 | b5:.5 a5:.5 f#5:.5 d5:.5 b4:2 | "
    "g5:.5 a5 b5 d6 b5:1 g5:1 | e5:.5 f#5 g5 e5 c#5:2 | f#5:.5 g5 a5 b5 a5:1 d6:1 | "
    "d6:.5 c#6 b5 a5 f#5:2 | g5:.5 b5 a5 g5 e5:1 c#5:1 | d5:3 r:1";
// The last A a tone higher, in E major.
const char* const kChartE1 = "E C#m A B | E C#m F#m,B E";
const char* const kChartE2 = "E C#m A B | E C#m A,B E";
const char* const kCounterA =
    "a4:4 | f#4:4 | b4:2 d5:2 | c#5:2 e5:2 | a4:4 | b4:2 d5:2 | b4:2 a4:2 | f#4:4";
const char* const kChartB = "G A F#m Bm | G A Bm,G A";
const char* const kMelodyB =
    "b5:.5 a5 g5 a5 b5:1 d6:1 | c#6:.5 b5 a5 b5 c#6:1 e6:1 | f#6:1.5 e6:.5 c#6:1 a5:1 | "
    "b5:1 f#5:1 d5:2 | g5:.5 b5 d6 b5 g5:1 b5:1 | a5:.5 c#6 e6 c#6 a5:1 e5:1 | "
    "f#5:1 d5:1 g5:1 b5:1 | a5:2 e5:1 c#5:1";
// The bridge turns at its end to B7, which leads the last A up into E major.
const char* const kChartC = "Bm G Em F# | Bm G Em B7";
const char* const kMelodyC =
    "f#5:2 d5:1 b4:1 | g5:2 b5:2 | e5:1 g5:1 b5:1 e6:1 | c#6:2 a#5:2 | d6:2 b5:1 f#5:1 | "
    "g5:1.5 a5:.5 b5:2 | e6:1 d6:1 c#6:1 b5:1 | b5:1 a5:1 f#5:1 d#5:1";

const Kit kLight{"x.......x.......", "", "", "x.o.x.o.x.o.x.o.", "............x...", ""};
const Kit kFull{
    "x.......x.....o.", "....x.......x...", "..x...x...x...x.", "x.o.x.o.x.o.x.o.", "", ""};

const Kit kFill{"x.......x.......", "....x...x.xoxoxx", "..x...x.........", "x.o.x.o.x.o.x.o.", "",
                "........x...x.x."};

void Compose(Mix& m) {
    const int bars = 4 + 16 + 16 + 16 + 8 + 16 + 4;
    Song s{FitTempo(bars, 4, kSeconds, 0.3, 4.0), 4, 0.3};
    m.SetReverb(0.82f, 0.35f, 0.3f);
    m.SetEcho(s.Beats(0.75), 0.35f, 0.25f);
    Patch celesta = Celesta(0.2f), flute = Flute(0.22f), harp = Harp(0.16f);
    Patch bass = Pizzicato(0.42f), pad = Strings(0.05f);
    celesta.pan = 0.15f;
    flute.pan = -0.1f;
    harp.pan = 0.35f;
    pad.pan = -0.3f;

    // Intro: the celesta's arpeggios alone, then the harp.
    int bar = 0;
    Figure(m, s, celesta, bar, "D Bm G A", "0123", 5, 0.8f);
    Pad(m, s, pad, bar + 2, "G A", 3, 0.8f);
    bar += 4;

    // A: the celesta sings the tune.
    for (int half = 0; half < 2; ++half) {
        const char* chart = half ? kChartA2 : kChartA1;
        Line(m, s, celesta, (bar + 8 * half) * 4.0, half ? kMelodyA2 : kMelodyA1);
        Figure(m, s, harp, bar + 8 * half, chart, "0.12.32.", 4, 0.8f);
        Figure(m, s, bass, bar + 8 * half, chart, "R..FR.F.", 2);
        Drums(m, s, bar + 8 * half, 8, kLight, 0.7f);
    }
    bar += 16;

    // B: the flute takes over, strings underneath.
    for (int half = 0; half < 2; ++half) {
        Line(m, s, flute, (bar + 8 * half) * 4.0, kMelodyB, 1.0f, half ? 0 : -12);
        Pad(m, s, pad, bar + 8 * half, kChartB, 4);
        Figure(m, s, harp, bar + 8 * half, kChartB, "01230123", 4, 0.6f);
        Figure(m, s, bass, bar + 8 * half, kChartB, "R.F.R.FO", 2);
        DrumPhrase(m, s, bar + 8 * half, 8, kFull, kFill, 0.6f);
    }
    bar += 16;

    // A again: the flute with the tune, then its running variation, the celesta a counter-line
    // above.
    for (int half = 0; half < 2; ++half) {
        const char* chart = half ? kChartA2 : kChartA1;
        Line(m, s, flute, (bar + 8 * half) * 4.0, half ? kMelodyA3 : kMelodyA1);
        Line(m, s, celesta, (bar + 8 * half) * 4.0, kCounterA, 0.6f, 12);
        Figure(m, s, harp, bar + 8 * half, chart, "0.12.32.", 4, 0.8f);
        Figure(m, s, bass, bar + 8 * half, chart, "R..FR.F.", 2);
        DrumPhrase(m, s, bar + 8 * half, 8, kFull, kFill, 0.65f);
    }
    bar += 16;

    // Bridge: B minor, quiet: bells and strings, only the shaker left.
    Line(m, s, celesta, bar * 4.0, kMelodyC, 0.8f);
    Pad(m, s, pad, bar, kChartC, 3, 0.85f);
    Figure(m, s, bass, bar, kChartC, "R-------", 2, 0.7f);
    Drums(m, s, bar, 8, Kit{"", "", "", "x.o.x.o.x.o.x.o.", "", ""}, 0.5f);
    bar += 8;

    // The last A, a tone higher: celesta and flute in octaves, everything playing.
    for (int half = 0; half < 2; ++half) {
        const char* chart = half ? kChartE2 : kChartE1;
        const char* tune = half ? kMelodyA2 : kMelodyA1;
        Line(m, s, celesta, (bar + 8 * half) * 4.0, tune, 0.9f, 2);
        Line(m, s, flute, (bar + 8 * half) * 4.0, tune, 0.8f, -10);
        Pad(m, s, pad, bar + 8 * half, chart, 4, 0.8f);
        Figure(m, s, harp, bar + 8 * half, chart, "01230123", 4, 0.6f);
        Figure(m, s, bass, bar + 8 * half, chart, "R..FR.FO", 2);
        DrumPhrase(m, s, bar + 8 * half, 8, kFull, kFill, 0.7f);
    }
    bar += 16;

    // Close: a rising sparkle and the last chord ringing out, in E.
    Figure(m, s, celesta, bar, "A B", "01234567", 5, 0.7f);
    Line(m, s, flute, bar * 4.0, "c#6:2 b5:2 d#6:2 f#6:2", 0.8f);
    Figure(m, s, bass, bar, "A B", "R-------", 2);
    Patch ring = Celesta(0.22f);
    ring.decay = 4.0f;
    Line(m, s, ring, (bar + 2) * 4.0, "e5+g#5+b5+e6:8", 0.7f, 0, 1.0);
    Line(m, s, harp, (bar + 2) * 4.0, "e3+b3+e4+g#4:8", 0.75f, 0, 1.0);
    Patch end = Strings(0.06f);
    end.release = 2.5f;
    Line(m, s, end, (bar + 2) * 4.0, "e4+g#4+b4:7", 1.0f, 0, 1.0);
    m.Kick(s.Bar(bar + 2), 0.6f);
}

}  // namespace

int main(int argc, char** argv) {
    return RunMusic(argc, argv, {"Pelloran: title", kSeconds, 2, 0x50454c10}, Compose);
}
