// Stage 3, the island, E flat major in a rolling six: flowing and watery. Electric piano and
// harp ripple under a flute and celesta with long echoes; a short intro from C minor, A, B, a
// C minor passage, A, B, A and a slow close.
#include "assets/sounds/band.h"

using namespace band;

namespace {

constexpr double kSeconds = 149.79;

const char* const kChartA = "Eb Cm Ab Bb | Eb Gm Ab,Bb Eb";
const char* const kMelodyA =
    "g5:3 bb5:2 g5:1 | c6:3 g5:3 | ab5:2 g5:1 f5:2 eb5:1 | f5:6 | g5:2 ab5:1 bb5:3 | "
    "d6:3 bb5:3 | c6:2 bb5:1 ab5:2 f5:1 | eb5:6";
const char* const kChartB = "Ab Bb Gm Cm | Ab Bb Eb,Cm Bb";
const char* const kMelodyB =
    "c6:3 eb6:3 | d6:3 bb5:3 | bb5:2 c6:1 d6:3 | g5:6 | ab5:2 c6:1 eb6:3 | f6:3 d6:3 | "
    "eb6:2 d6:1 c6:2 bb5:1 | bb5:6";
// C stands over Cm Ab Fm G | Cm Ab Fm G7, its melody alone.
const char* const kMelodyC =
    "eb5:3 g5:3 | c6:4 ab5:2 | f5:3 ab5:3 | g5:3 b5:3 | c6:3 eb6:3 | ab5:4 c6:2 | "
    "f6:3 eb6:2 d6:1 | d6:6";

const Kit kWaves{"x.....", "", "", "x.ox.o", "", ""};

void Compose(Mix& m) {
    // A stage lasts about 95 s: the tune, the B strain, the C minor passage and a varied return
    // all come within the first 42 bars; a fuller B and A and the close follow.
    const int bars = 2 + 16 + 8 + 8 + 8 + 8 + 16 + 4;
    Song s{FitTempo(bars, 6, kSeconds, 0.2, 4.5), 6, 0.2};
    m.SetReverb(0.9f, 0.3f, 0.34f);
    m.SetEcho(s.Beats(3), 0.45f, 0.3f);
    Patch keys = EPiano(0.11f), harp = Harp(0.14f), flute = Flute(0.22f);
    Patch bell = Celesta(0.17f), bass = WoodBass(0.36f), pad = Strings(0.04f);
    keys.pan = -0.3f;
    keys.echo = 0.25f;
    harp.pan = 0.35f;
    harp.echo = 0.2f;
    flute.echo = 0.25f;
    bell.pan = 0.2f;
    bell.echo = 0.35f;
    bass.cutoff = 700;

    // The intro rises from C minor through B flat into the tune's E flat: its first chord
    // holds the C and G of the stage's opening fanfare.
    int bar = 0;
    Figure(m, s, keys, bar, "Cm Bb", "012321", 4, 0.8f);
    Pad(m, s, pad, bar, "Cm Bb", 3, 0.7f);
    bar += 2;

    // A: the flute over the rippling piano, the harp joining the second time.
    for (int i = 0; i < 2; ++i) {
        Line(m, s, flute, (bar + 8 * i) * 6.0, kMelodyA);
        Figure(m, s, keys, bar + 8 * i, kChartA, "012321", 4, 0.7f);
        if (i) Figure(m, s, harp, bar + 8, kChartA, "345654", 4, 0.5f);
        Figure(m, s, bass, bar + 8 * i, kChartA, "R--F--", 2);
        Drums(m, s, bar + 8 * i, 8, kWaves, 0.45f);
    }
    bar += 16;

    // B: the celesta low, strings and the harp's climbing figure.
    Line(m, s, bell, bar * 6.0, kMelodyB, 1.0f, -12);
    Pad(m, s, pad, bar, kChartB, 3);
    Figure(m, s, harp, bar, kChartB, "012345", 3, 0.7f);
    Figure(m, s, bass, bar, kChartB, "R--F--", 2);
    Drums(m, s, bar, 8, kWaves, 0.5f);
    bar += 8;

    // The passage in C minor: deeper water, the pulse falls away. Its first half is a
    // breakdown, the piano's tune over the strings, a slow harp and a soft bass; the harp's
    // ripple and the full bass come back for the second half.
    Line(m, s, keys, bar * 6.0, kMelodyC, 1.15f, -12);
    Pad(m, s, pad, bar, "Cm Ab Fm G", 3, 0.85f);
    Figure(m, s, harp, bar, "Cm Ab Fm G", "0..3..", 3, 0.45f);
    Figure(m, s, bass, bar, "Cm Ab Fm G", "R-----", 2, 0.65f);
    Pad(m, s, pad, bar + 4, "Cm Ab Fm G7", 3);
    Figure(m, s, harp, bar + 4, "Cm Ab Fm G7", "012345", 3, 0.6f);
    Figure(m, s, bass, bar + 4, "Cm Ab Fm G7", "R-----", 2);
    bar += 8;

    // A returns: the flute with the celesta an octave above, the harp high.
    Line(m, s, flute, bar * 6.0, kMelodyA);
    Line(m, s, bell, bar * 6.0, kMelodyA, 0.45f, 12);
    Figure(m, s, keys, bar, kChartA, "012321", 4, 0.6f);
    Figure(m, s, harp, bar, kChartA, "345654", 4, 0.45f);
    Figure(m, s, bass, bar, kChartA, "R--F-O", 2);
    Drums(m, s, bar, 8, kWaves, 0.5f);
    bar += 8;

    // B again, the celesta at pitch with the flute below.
    Line(m, s, bell, bar * 6.0, kMelodyB);
    Line(m, s, flute, bar * 6.0, kMelodyB, 0.55f, -12);
    Pad(m, s, pad, bar, kChartB, 3);
    Figure(m, s, harp, bar, kChartB, "012345", 3, 0.7f);
    Figure(m, s, bass, bar, kChartB, "R--F--", 2);
    Drums(m, s, bar, 8, kWaves, 0.5f);
    bar += 8;

    // The last A twice: everything playing, then the flute and piano alone.
    for (int i = 0; i < 2; ++i) {
        Line(m, s, flute, (bar + 8 * i) * 6.0, kMelodyA);
        if (!i) Line(m, s, bell, bar * 6.0, kMelodyA, 0.45f, 12);
        Figure(m, s, keys, bar + 8 * i, kChartA, "012321", 4, 0.6f);
        if (!i) Figure(m, s, harp, bar, kChartA, "345654", 4, 0.45f);
        Figure(m, s, bass, bar + 8 * i, kChartA, i ? "R--F--" : "R--F-O", 2);
        Drums(m, s, bar + 8 * i, 8, kWaves, i ? 0.45f : 0.5f);
    }
    bar += 16;

    Figure(m, s, harp, bar, "Ab Bb", "012345", 4, 0.6f);
    Patch ring = EPiano(0.14f);
    ring.decay = 5.0f;
    Line(m, s, ring, (bar + 2) * 6.0, "eb4+g4+bb4+eb5:12", 1.0f, 0, 1.0);
    Line(m, s, bell, (bar + 2) * 6.0, "bb5:3 g5:3 eb6:6", 0.6f);
    Line(m, s, bass, bar * 6.0, "ab2:6 bb2:6 eb2:10", 1.0f, 0, 1.0);
}

}  // namespace

int main(int argc, char** argv) {
    return RunMusic(argc, argv, {"Pelloran: the island", kSeconds, 2, 0x50454c14}, Compose);
}
