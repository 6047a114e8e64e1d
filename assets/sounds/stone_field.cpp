// Stage 5, the stone field, E minor with a flattened second: eerie and slow, in mono. A drone,
// organ and a music box; a short intro, A, B (opening as a breakdown), A on the flute, a hollow
// C, A, B, C lower, A and the drone's fade.
#include "assets/sounds/band.h"

using namespace band;

namespace {

constexpr double kSeconds = 312.90;

const char* const kChartA = "Em F Em Dm,F | Em C B Em";
const char* const kMelodyA =
    "b4:2 c5:2 | a4:3 g4:1 | e4:2 g4:1 b4:1 | a4:4 | g4:1.5 f4:.5 e4:2 | e5:2 c5:2 | "
    "d#5:3 b4:1 | e5:4";
const char* const kChartB = "Am F Dm E | Am F Bdim E7";
const char* const kMelodyB =
    "c5:2 e5:2 | f5:3 e5:1 | d5:2 a4:2 | g#4:4 | a4:1 c5:1 e5:2 | f5:2 a5:2 | "
    "d5:2 f5:1 g#4:1 | b4:4";
const char* const kChartC = "Em Em C C | Am Am B B";
const char* const kMelodyC = "e5:4 | g5:4 | e5:4 | c5:4 | a4:4 | c5:4 | d#5:4 | b4:4";

const Kit kPulse{"x...............", "", "", "", "", "........o......."};
const Kit kSteps{"x.......x.......", "", "", "....o.......o...", "", "..............o."};

// The drone: two low saws a fifth apart, dark and slowly beating; it swells in over `attack`
// seconds. Without its fifth (`fifth` 0) it is the pedal that holds the key under the tunes.
void Drone(Mix& m, const Song& s, int bar, int bars, const char* root, float velocity,
           float attack = 2.0f, float fifth = 0.7f) {
    Patch d;
    d.wave = Wave::Saw;
    d.unison = 2;
    d.detune = 9;
    d.attack = attack;
    d.decay = 2.0f;
    d.sustain = 0.9f;
    d.release = 2.5f;
    d.cutoff = 380;
    d.gain = 0.12f;
    d.reverb = 0.4f;
    int midi = ParsePitch(root);
    m.Note(d, s.Bar(bar), s.Beats(bars * 4.0 - 0.5), NoteHz(midi), velocity);
    if (fifth > 0)
        m.Note(d, s.Bar(bar), s.Beats(bars * 4.0 - 0.5), NoteHz(midi + 7), velocity * fifth);
}

void Compose(Mix& m) {
    // A stage lasts about 95 s: the tune, its contrast and a varied return all come within
    // the first 26 bars; the hollow passage and the fuller returns follow.
    const int bars = 2 + 8 + 8 + 8 + 8 + 16 + 16 + 8 + 8 + 6;
    Song s{FitTempo(bars, 4, kSeconds, 0.3, 6.0), 4, 0.3};
    m.SetReverb(0.93f, 0.35f, 0.4f);
    m.SetEcho(s.Beats(1.5), 0.45f, 0.25f);
    Patch box = MusicBox(0.17f), organ = Organ(0.13f), flute = Flute(0.2f);
    Patch bass = WoodBass(0.26f), pad = Strings(0.07f), bell = Celesta(0.12f);
    box.echo = 0.35f;
    bell.echo = 0.4f;
    bass.cutoff = 500;
    flute.vibrato = 25;
    flute.vibrato_rate = 4.0f;

    // Intro: the drone and two bell tones, the drone on the hollow fifth of C, the sixth below
    // the key, rising onto E for the tune. Its first bar holds the C and G of the stage's
    // opening fanfare.
    int bar = 0;
    Drone(m, s, bar, 1, "c2", 1.0f, 0.4f);
    Drone(m, s, bar + 1, 1, "e2", 1.0f, 0.8f);
    Pad(m, s, organ, bar, "C Em", 3, 0.7f);
    Line(m, s, bell, bar * 4.0 + 1.0, "g5:5 e5:2", 0.7f);
    bar += 2;

    // A: the music box's tune over the organ and the pedal.
    Drone(m, s, bar, 8, "e2", 0.8f, 1.0f, 0.0f);
    Line(m, s, box, bar * 4.0, kMelodyA, 1.0f, 12);
    Pad(m, s, organ, bar, kChartA, 3);
    Figure(m, s, bass, bar, kChartA, "R-------", 2);
    Drums(m, s, bar, 8, kPulse, 0.5f);
    bar += 8;

    // B: the flute in A minor over strings, the steps of the kit. It opens as a breakdown, the
    // flute soft over the strings alone; the bass, the music box and the steps join halfway.
    Line(m, s, flute, bar * 4.0, kMelodyB, 0.7f);
    Pad(m, s, pad, bar, "Am F Dm E", 3, 0.7f);
    Pad(m, s, pad, bar + 4, "Am F Bdim E7", 3);
    Figure(m, s, bass, bar + 4, "Am F Bdim E7", "R---F---", 2);
    Figure(m, s, box, bar + 4, "Am F Bdim E7", "..0...1.", 4, 0.4f);
    Drums(m, s, bar + 4, 4, kSteps, 0.5f);
    bar += 8;

    // A returns on the flute, the music box two octaves up and the bells between.
    Line(m, s, flute, bar * 4.0, kMelodyA, 1.0f, 12);
    Line(m, s, box, bar * 4.0, kMelodyA, 0.5f, 24);
    Pad(m, s, organ, bar, kChartA, 3, 0.75f);
    Figure(m, s, bell, bar, kChartA, "0.1.2.1.", 5, 0.5f);
    Figure(m, s, bass, bar, kChartA, "R---F---", 2);
    Drums(m, s, bar, 8, kSteps, 0.5f);
    bar += 8;

    // C: only the drone, long bell tones over the organ and a whisper of wind.
    Drone(m, s, bar, 4, "e2", 1.2f);
    Drone(m, s, bar + 4, 4, "a1", 1.2f);
    Line(m, s, bell, bar * 4.0, kMelodyC, 0.8f, 12);
    Pad(m, s, organ, bar, kChartC, 3, 0.9f);
    for (int i = 0; i < 4; ++i)
        m.NoiseSweep(s.Bar(bar + 2 * i), s.Beats(7), 400, 1400, 3.0f, 0.05f, 0.0f, 0.5f);
    bar += 8;

    // A twice, the music box with the bells' figure the second time.
    Drone(m, s, bar, 16, "e2", 0.8f, 1.0f, 0.0f);
    for (int i = 0; i < 2; ++i) {
        Line(m, s, box, (bar + 8 * i) * 4.0, kMelodyA, 1.0f, 12);
        Pad(m, s, organ, bar + 8 * i, kChartA, 3);
        Figure(m, s, bass, bar + 8 * i, kChartA, "R-------", 2);
        if (i) Figure(m, s, bell, bar + 8, kChartA, "0.1.2.1.", 5, 0.5f);
        Drums(m, s, bar + 8 * i, 8, kPulse, 0.5f);
    }
    bar += 16;

    // B twice, the music box above the flute.
    for (int i = 0; i < 2; ++i) {
        Line(m, s, box, (bar + 8 * i) * 4.0, kMelodyB, 1.0f, 12);
        Line(m, s, flute, (bar + 8 * i) * 4.0, kMelodyB, 0.45f);
        Pad(m, s, pad, bar + 8 * i, kChartB, 3);
        Pad(m, s, organ, bar + 8 * i, kChartB, 3, 0.6f);
        Figure(m, s, bass, bar + 8 * i, kChartB, "R---F---", 2);
        Drums(m, s, bar + 8 * i, 8, kSteps, 0.5f);
    }
    bar += 16;

    // C again, lower: the drone on A and B, the bells an octave down.
    Drone(m, s, bar, 4, "a1", 1.2f);
    Drone(m, s, bar + 4, 4, "b1", 1.1f);
    Line(m, s, bell, bar * 4.0, kMelodyC, 0.7f);
    Pad(m, s, organ, bar, kChartC, 3, 0.8f);
    for (int i = 0; i < 4; ++i)
        m.NoiseSweep(s.Bar(bar + 2 * i), s.Beats(7), 300, 1100, 3.0f, 0.05f, 0.0f, 0.5f);
    bar += 8;

    // The last A on the flute alone over the organ and the pedal.
    Drone(m, s, bar, 8, "e2", 0.8f, 1.0f, 0.0f);
    Line(m, s, flute, bar * 4.0, kMelodyA, 0.9f, 12);
    Pad(m, s, organ, bar, kChartA, 3, 0.8f);
    Figure(m, s, bass, bar, kChartA, "R-------", 2);
    Drums(m, s, bar, 8, kPulse, 0.45f);
    bar += 8;

    // The close: the drone comes back and the music box falls silent stone by stone.
    Drone(m, s, bar, 6, "e2", 1.0f);
    Line(m, s, box, bar * 4.0, "b5:2 c6:2 | a5:3 g5:1 | e5:4 | r:4 | b4:4 | e5:4", 0.8f);
    Pad(m, s, organ, bar, "Em F Em F Em Em", 3, 0.7f);
    Drums(m, s, bar, 4, kPulse, 0.4f);
}

}  // namespace

int main(int argc, char** argv) {
    return RunMusic(argc, argv,
                    {"Pelloran: the stone field", kSeconds, 1, 0x50454c16, {-12.0f, 6.0f}},
                    Compose);
}
