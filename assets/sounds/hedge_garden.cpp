// Stage 2, the hedge garden, F major: playful. Staccato clarinet and marimba, pizzicato and a
// bouncing bass, kick and snare; a vamp, A, B (the kit resting for four bars), A with the chip
// lead and a quick close.
#include "assets/sounds/band.h"

using namespace band;

namespace {

// Both the tempo fit and the RunMusic call take this length, so changing it changes the speed of
// the whole piece and not just its end.
constexpr double kSeconds = 98.09;

// Eight bars, one chord to a bar; where a comma joins two chords, as in Gm,C in the B chart, they
// share a bar.
const char* const kChartA = "F Bb C F | Dm Gm C7 F";
// A note with no length keeps the last one given: the first bar is four half-beats and two single
// beats, which makes 4. Each bar has to add up to 4, or the tune slides against its chart.
const char* const kMelodyA =
    "c5:.5 f5 a5 f5 c6:1 a5:1 | bb5:.5 a5 g5 f5 d5:1 bb4:1 | c5:.5 e5 g5 bb5 a5 g5 e5 c5 | "
    "f5:1 a5:1 f5:2 | d5:.5 f5 a5 d6 c6:1 a5:1 | bb5:.5 g5 d5 g5 bb5:1 d6:1 | "
    "c6:.5 bb5 a5 g5 e5:1 g5:1 | f5:2 r:2";
const char* const kChartB = "Bb F Gm C | Bb F Gm,C F";
const char* const kMelodyB =
    "d6:1 c6:.5 bb5:.5 f5:2 | a5:.5 bb5 c6 a5 f5:2 | g5:.5 a5 bb5 g5 d5:1 g5:1 | "
    "e5:1 g5:1 c6:2 | d6:.5 c6 bb5 d6 f6:2 | c6:.5 a5 f5 a5 c6:2 | bb5:1 g5:1 e5:1 c5:1 | "
    "f5:3 r:1";

// Sixteen steps make a bar, four to a beat, so this kick falls on beats 1 and 3 and again half a
// beat after 3.
const Kit kKit{"x.......x.x.....", "....x.......x...", "x.x.x.x.x.x.x.x.", "", "", ""};
const Kit kBounce{"x...x...x...x...", "....x.......x..o", "..x...x...x...x.", "", "", ""};

const Kit kFill{"x.......x.......", "....x...xoxoxxxx", "x.x.x.x.", "", "", "........x.x.x.x."};

void Compose(Mix& m) {
    // These terms are the section lengths, 52 bars in all, and must agree with the steps of bar
    // below; the last 2 are the close, after which bar is not moved on.
    const int bars = 2 + 16 + 16 + 16 + 2;
    Song s{FitTempo(bars, 4, kSeconds, 0.1, 3.0), 4, 0.1};
    m.SetReverb(0.6f, 0.45f, 0.22f);
    m.SetEcho(s.Beats(0.5), 0.25f, 0.15f);
    Patch clar = Clarinet(0.17f), marimba = Marimba(0.24f), pizz = Pizzicato(0.2f);
    Patch bass = WoodBass(0.42f), chip = ChipLead(0.1f, 0.125f);
    clar.pan = -0.15f;
    marimba.pan = 0.25f;
    pizz.pan = 0.35f;
    chip.pan = 0.1f;

    int bar = 0;
    Figure(m, s, bass, bar, "F C", "R.OFR.OF", 2);
    Figure(m, s, marimba, bar, "F C", ".0.1.2.1", 4, 0.7f);
    Drums(m, s, bar, 2, Kit{"x.......x.......", "", "x.x.x.x.x.x.x.x.", "", "", ""}, 0.6f);
    bar += 2;

    for (int i = 0; i < 2; ++i) {
        // Line counts from the start in beats, while Figure and the drum calls count in bars: on
        // the second pass bar is 2 and i is 1, so the tune enters at beat 40 and the rest at bar
        // 10.
        Line(m, s, clar, (bar + 8 * i) * 4.0, kMelodyA, 1.0f, 0, 0.6);
        Figure(m, s, pizz, bar + 8 * i, kChartA, ".0.1.2.1", 4, 0.8f);
        Figure(m, s, bass, bar + 8 * i, kChartA, "R.OFR.OF", 2);
        DrumPhrase(m, s, bar + 8 * i, 8, kKit, kFill, 0.6f);
    }
    bar += 16;

    for (int i = 0; i < 2; ++i) {
        Line(m, s, marimba, (bar + 8 * i) * 4.0, kMelodyB, i ? 1.0f : 0.75f);
        if (i == 1) Line(m, s, clar, (bar + 8) * 4.0, kMelodyB, 0.6f, -12, 0.6);
        if (i == 0) {
            // A breakdown: after three bars the kit rests for four, the bass falls to one note
            // a bar and the pizzicato and marimba play softly, and all come back with the fill.
            Figure(m, s, pizz, bar, "Bb F Gm", "0.2.1.2.", 3, 0.8f);
            Figure(m, s, bass, bar, "Bb F Gm", "R.F.R.FO", 2);
            // The three chart pieces cover 3, 4 and 1 bars and together spell out kChartB, so a
            // change of harmony there has to be repeated here.
            Figure(m, s, pizz, bar + 3, "C Bb F Gm,C", "0...1...", 3, 0.55f);
            Figure(m, s, bass, bar + 3, "C Bb F Gm,C", "R-------", 2, 0.7f);
            Figure(m, s, pizz, bar + 7, "F", "0.2.1.2.", 3, 0.8f);
            Figure(m, s, bass, bar + 7, "F", "R.F.R.FO", 2);
            Drums(m, s, bar, 3, kBounce, 0.6f);
            Drums(m, s, bar + 7, 1, kFill, 0.6f);
        } else {
            Figure(m, s, pizz, bar + 8, kChartB, "0.2.1.2.", 3, 0.8f);
            Figure(m, s, bass, bar + 8, kChartB, "R.F.R.FO", 2);
            DrumPhrase(m, s, bar + 8, 8, kBounce, kFill, 0.6f);
        }
    }
    bar += 16;

    for (int i = 0; i < 2; ++i) {
        Line(m, s, chip, (bar + 8 * i) * 4.0, kMelodyA, 1.0f, 0, 0.55);
        Line(m, s, clar, (bar + 8 * i) * 4.0, kMelodyA, 0.6f, -12, 0.6);
        Figure(m, s, marimba, bar + 8 * i, kChartA, ".0.1.2.1", 4, 0.5f);
        Figure(m, s, bass, bar + 8 * i, kChartA, "R.OFR.OF", 2);
        DrumPhrase(m, s, bar + 8 * i, 8, i ? kBounce : kKit, kFill, 0.65f);
    }
    bar += 16;

    // The close opens at bar 50, beat 200. The marimba's four half-beats, the clarinet's rest and
    // the bass's four repeated notes each last 2 beats, so the final chord, kick and hat all land
    // on beat 202.
    Line(m, s, marimba, bar * 4.0, "c5:.5 f5 a5 c6 >f6:2", 1.0f);
    Line(m, s, clar, bar * 4.0, "r:2 f4+a4+c5:4", 0.8f, 0, 1.0);
    Line(m, s, bass, bar * 4.0, "c3:.5 c3 c3 c3 f2:4", 1.0f, 0, 0.9);
    m.Kick(s.Beat(bar * 4.0 + 2), 0.8f);
    m.Hat(s.Beat(bar * 4.0 + 2), 0.5f, 0.3f, true);
}

}  // namespace

int main(int argc, char** argv) {
    return RunMusic(argc, argv, {"Pelloran: the hedge garden", kSeconds, 2, 0x50454c13}, Compose);
}
