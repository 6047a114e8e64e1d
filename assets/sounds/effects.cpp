// The game's 15 sound effects. Each is short and clear, made to be heard at the low volumes the
// game plays them at; `pelloran-sound-effects N OUT.wav` renders effect N.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "tools/synth/synth.h"

using namespace synth;

namespace {

Patch Bell(float ratio, float index, float decay, float gain) {
    Patch p;
    p.wave = Wave::Fm;
    p.fm_ratio = ratio;
    p.fm_index = index;
    p.fm_decay = decay * 0.4f;
    p.attack = 0.002f;
    p.decay = decay;
    p.sustain = 0.0f;
    p.release = decay * 0.5f;
    p.cutoff = 0;
    p.gain = gain;
    p.reverb = 0.35f;
    return p;
}

Patch Brass(float gain) {
    Patch p;
    p.wave = Wave::Saw;
    p.unison = 3;
    p.detune = 12;
    p.attack = 0.03f;
    p.decay = 0.3f;
    p.sustain = 0.75f;
    p.release = 0.2f;
    p.cutoff = 1400;
    p.cutoff_env = 2600;
    p.resonance = 0.9f;
    p.vibrato = 12;
    p.vibrato_delay = 0.25f;
    p.gain = gain;
    p.reverb = 0.3f;
    return p;
}

// The stages restart some effects in every frame an event lasts, so that only their first frame
// (1/60 s, 735 samples) is heard, over and over. A tone of whole cycles per frame, starting at
// phase 0, is back at 0 where the next restart begins: the restarts join without a seam.
// `partials` are (multiple of 60 Hz, amplitude, seconds for the partial to fall by e; 0 holds it).
struct FramePartial {
    int multiple;
    float amplitude;
    float decay;
};

std::vector<float> FrameTone(std::initializer_list<FramePartial> partials, double hold,
                             double fade_out) {
    const std::size_t held = static_cast<std::size_t>(hold * kRate);
    const std::size_t n = held + static_cast<std::size_t>(fade_out * kRate);
    std::vector<float> out(n, 0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v = 0;
        for (const FramePartial& p : partials) {
            const double env = p.decay > 0 ? std::exp(-t / p.decay) : 1.0;
            v += p.amplitude * env * std::sin(2 * 3.14159265358979323846 * 60.0 * p.multiple * t);
        }
        if (i >= held) v *= 0.5 + 0.5 * std::cos(3.14159265358979323846 * (i - held) / (n - held));
        out[i] = static_cast<float>(v);
    }
    return out;
}

// A ghost falls into the hole: a soft round "hoo" at once, sliding down as a whistle, then a
// soft bump at the bottom. An enemy over the hole restarts it every frame: the "hoo" goes on as
// one steady, hollow tone for as long as it hovers there.
void Fall(Mix& m) {
    m.AddMono(0, FrameTone({{4, 0.34f, 0}, {8, 0.26f, 0}, {12, 0.05f, 0}}, 0.03, 0.03), 0.0f, 0.15f,
              0.0f);
    Patch p;
    p.wave = Wave::Triangle;
    p.attack = 0.025f;
    p.sustain = 1.0f;
    p.release = 0.08f;
    p.glide = 0.6f;
    p.glide_from = 24;
    p.vibrato = 40;
    p.vibrato_rate = 9;
    p.vibrato_delay = 0.08f;
    p.cutoff = 3000;
    p.gain = 0.45f;
    p.pan = -0.15f;
    m.Note(p, 0.03, 0.6, 120.0);
    p.wave = Wave::Sine;
    p.pan = 0.15f;
    p.gain = 0.25f;
    m.Note(p, 0.03, 0.6, 240.0);
    m.Tom(0.66, 0.9f, 90.0f);
    m.NoiseSweep(0.64, 0.2, 900, 200, 1.0f, 0.5f);
}

// The bolt is fired: a bright zap at its front over a soft, pitched "pew" that drops two
// octaves onto G, with a breath of air under it and a short echo. Held fire restarts it every
// few frames, so its first tenth of a second is what a player hears most. The zap is the upper
// partials of G4, its 2nd to 8th, all under 4 kHz and sliding down a fourth onto their notes:
// it lands in the bands where every stage's music is thin, so the shot is heard over any of
// them while its loudness stays under the music and the rewards.
void Bolt(Mix& m) {
    Patch zap;
    zap.wave = Wave::Sine;
    zap.attack = 0.002f;
    zap.decay = 0.06f;
    zap.sustain = 0.0f;
    zap.release = 0.03f;
    zap.glide = 0.02f;
    zap.glide_from = 4;
    zap.cutoff = 0;
    zap.reverb = 0.05f;
    zap.echo = 0.2f;
    const double g4 = NoteHz(ParsePitch("g4"));
    const struct {
        int harmonic;
        float gain;
    } partials[] = {{2, 0.3f}, {3, 0.4f}, {4, 0.45f}, {5, 0.4f}, {6, 0.35f}, {8, 0.12f}};
    for (const auto& partial : partials) {
        zap.gain = partial.gain;
        zap.pan = partial.harmonic % 2 ? 0.1f : -0.1f;
        m.Note(zap, 0.0, 0.05, g4 * partial.harmonic);
    }
    Patch p;
    p.wave = Wave::Triangle;
    p.attack = 0.004f;
    p.decay = 0.22f;
    p.sustain = 0.0f;
    p.release = 0.08f;
    p.glide = 0.16f;
    p.glide_from = 24;
    p.cutoff = 2400;
    p.gain = 0.25f;
    p.reverb = 0.1f;
    p.echo = 0.35f;
    m.Note(p, 0.0, 0.25, g4);
    Patch body = p;
    body.wave = Wave::Sine;
    body.gain = 0.28f;
    body.pan = 0.1f;
    m.Note(body, 0.0, 0.25, NoteHz(ParsePitch("g3")));
    m.NoiseSweep(0.0, 0.12, 2400, 500, 1.2f, 0.06f, 0.0f, 0.1f);
    m.SetEcho(0.11, 0.35f, 0.4f);
}

// A hit enemy fades away: a soft falling run and a puff.
void EnemyGone(Mix& m) {
    Patch p = Bell(1.0f, 1.2f, 0.35f, 0.35f);
    p.echo = 0.35f;
    Song s{300};
    Line(m, s, p, 0, "b5:1 g5 e5 b4 g4");
    m.NoiseSweep(0.05, 0.6, 3000, 400, 0.8f, 0.12f);
    m.SetEcho(0.12, 0.35f, 0.5f);
}

// A small bottle is taken: two glassy clinks and a sparkle that rings out.
void Bottle(Mix& m) {
    Patch glass = Bell(3.53f, 1.6f, 1.1f, 0.3f);
    glass.pan = -0.2f;
    m.Note(glass, 0.0, 0.05, 1568.0);
    glass.pan = 0.2f;
    m.Note(glass, 0.09, 0.05, 2093.0, 0.8f);
    Patch sparkle = Bell(2.0f, 0.8f, 0.8f, 0.12f);
    sparkle.echo = 0.4f;
    Song s{480, 4, 0.2};
    Line(m, s, sparkle, 0, "c7:1 g6 e7 c7 g7:2");
    m.SetEcho(0.19, 0.45f, 0.45f);
    m.SetReverb(0.85f, 0.3f, 0.35f);
}

// A large flask is taken: one rich chord of C, G and D struck at once, and a glint that pours
// down from it.
void Flask(Mix& m) {
    Patch bell = Bell(2.0f, 2.4f, 1.2f, 0.2f);
    const char* const chord[] = {"c5", "g5", "d6", "g6"};
    for (int i = 0; i < 4; ++i) {
        bell.pan = -0.3f + 0.2f * i;
        m.Note(bell, 0.0, 0.1, NoteHz(ParsePitch(chord[i])), 1.0f - 0.1f * i);
    }
    Patch glow = Bell(1.0f, 0.4f, 1.4f, 0.14f);
    m.Note(glow, 0.0, 0.1, NoteHz(ParsePitch("c4")));
    Patch glint = Bell(3.0f, 0.9f, 0.35f, 0.1f);
    glint.echo = 0.3f;
    Song s{600, 4, 0.12};
    Line(m, s, glint, 0, "d7:1 c7 g6 d6 c6 g5");
    m.SetEcho(0.13, 0.35f, 0.35f);
    m.SetReverb(0.85f, 0.3f, 0.35f);
}

// The bolt strikes an enemy: a thump with a crackling spark.
void BoltHit(Mix& m) {
    m.Tom(0.0, 1.0f, 120.0f);
    m.Kick(0.0, 0.8f);
    Patch p;
    p.wave = Wave::Pulse;
    p.duty = 0.3f;
    p.attack = 0.001f;
    p.decay = 0.15f;
    p.sustain = 0.0f;
    p.release = 0.05f;
    p.glide = 0.2f;
    p.glide_from = -12;
    p.cutoff = 1500;
    p.cutoff_env = 5000;
    p.gain = 0.3f;
    m.Note(p, 0.0, 0.2, 600.0);
    m.NoiseSweep(0.0, 0.35, 7000, 1500, 1.0f, 0.7f, 0.2f);
    for (int i = 0; i < 5; ++i)
        m.NoiseSweep(0.05 + 0.05 * i, 0.025, 5000, 3000, 2, 0.4f, i % 2 ? 0.5f : -0.5f);
}

// The clock is taken: the reward rings out at once, a bright bell on G and D, and then the
// clock ticks on, slowing, for the time it gave.
void Clock(Mix& m) {
    Patch ding = Bell(3.0f, 1.5f, 1.1f, 0.42f);
    ding.pan = -0.1f;
    m.Note(ding, 0.0, 0.1, NoteHz(ParsePitch("g6")));
    ding.pan = 0.15f;
    m.Note(ding, 0.0, 0.1, NoteHz(ParsePitch("d7")), 0.6f);
    Patch low = Bell(1.0f, 0.8f, 1.4f, 0.3f);
    m.Note(low, 0.0, 0.1, NoteHz(ParsePitch("g5")), 0.8f);
    m.Note(ding, 0.16, 0.1, NoteHz(ParsePitch("g7")), 0.35f);
    double t = 0.85, gap = 0.24;
    for (int i = 0; t < 5.0; ++i) {
        Patch tick = Bell(4.1f, 0.9f, 0.09f, 0.34f);
        tick.pan = i % 2 ? 0.35f : -0.35f;
        tick.reverb = 0.15f;
        const float fade = static_cast<float>(1.0 - 0.4 * (t - 0.85) / 4.15);
        m.Note(tick, t, 0.02, NoteHz(ParsePitch(i % 2 ? "g6" : "d6")), fade);
        m.Rim(t, 0.45f * fade, tick.pan);
        t += gap;
        gap = std::min(0.42, gap * 1.06);
    }
}

// Caught by an enemy: the sad trombone, four falling steps, the last one wobbling. It is over
// within the two seconds in which the caught ghost fades away; the rest of the image is the
// room dying out.
void Caught(Mix& m) {
    Patch p = Brass(0.28f);
    p.cutoff = 900;
    p.cutoff_env = 1400;
    p.vibrato = 0;
    p.release = 0.15f;
    Song s{160};
    Line(m, s, p, 0, "bb3:1 a3 ab3", 1.0f, 0, 0.85);
    p.vibrato = 45;
    p.vibrato_rate = 7;
    p.vibrato_delay = 0.1f;
    m.Note(p, s.Beat(3), 0.6, NoteHz(ParsePitch("g3")));
    Patch low = p;
    low.wave = Wave::Triangle;
    low.gain = 0.25f;
    low.cutoff = 0;
    Line(m, s, low, 0, "bb2:1 a2 ab2", 1.0f, 0, 0.85);
    m.Note(low, s.Beat(3), 0.6, NoteHz(ParsePitch("g2")));
}

// A stage begins: a short brass fanfare over a drum roll. Its held chord is G over C alone, the
// two notes every stage's harmony holds; D only passes by.
void StageStart(Mix& m) {
    Patch p = Brass(0.2f);
    Song s{138};
    p.pan = -0.2f;
    Line(m, s, p, 0, "g4:.33 g4 g4 c5:1 d5:.5 g5:2.2");
    Patch harm = Brass(0.15f);
    harm.pan = 0.25f;
    Line(m, s, harm, 0, "c4:.33 c4 c4 g4:1 g4:.5 g4:2.2");
    Patch third = Brass(0.12f);
    third.pan = 0.05f;
    Line(m, s, third, 1.5, "c5:2.2");
    Patch low = Brass(0.2f);
    low.cutoff = 700;
    Line(m, s, low, 1, "c3:1 g2:.5 c3:2.2");
    for (int i = 0; i < 8; ++i) m.Snare(s.Beat(i * 0.125), 0.25f + 0.05f * i);
    m.Kick(s.Beat(1), 1.0f);
    m.Tom(s.Beat(2.5), 0.7f, 98.0f);
    m.Hat(s.Beat(2.5), 0.5f, 0.3f, true);
}

// The click of a menu choice: a small wooden tock with a bright tick on top.
void Click(Mix& m) {
    m.Rim(0.0, 1.0f);
    Patch p = Bell(1.0f, 0.5f, 0.08f, 0.35f);
    m.Note(p, 0.0, 0.01, 1200.0);
    Patch wood = Bell(2.76f, 0.6f, 0.12f, 0.25f);
    m.Note(wood, 0.0, 0.01, 620.0);
    m.SetReverb(0.5f, 0.5f, 0.25f);
}

// A whoosh tuned to a chord: noise rung through narrow resonators on the pitch classes
// `classes` (0 C .. 11 B) in every octave from C3 to C8, each sounding while the sweep's
// centre, gliding from `from_hz` to `to_hz` over `length` seconds, passes it. It rises and falls
// as a noise sweep does, but its air sings on the chord's notes. `level` is its RMS.
std::vector<float> TunedWhoosh(Mix& m, double length, double from_hz, double to_hz,
                               std::initializer_list<int> classes, float level) {
    const double pi = 3.14159265358979323846;
    // Two band-passes in a row, so that little of the air spills to the next semitone.
    struct Resonator {
        double hz, b0, a1, a2;
        double state[2][4] = {};
    };
    std::vector<Resonator> resonators;
    for (int midi = 48; midi <= 108; ++midi) {
        if (std::find(classes.begin(), classes.end(), midi % 12) == classes.end()) continue;
        const double hz = NoteHz(midi), w = 2 * pi * hz / kRate, q = 24.0;
        const double alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
        resonators.push_back({hz, alpha / a0, -2 * std::cos(w) / a0, (1 - alpha) / a0});
    }
    const std::size_t n = static_cast<std::size_t>(length * kRate);
    std::vector<float> out(n);
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = static_cast<double>(i) / n;
        const double centre = from_hz * std::pow(to_hz / from_hz, x);
        const double in = m.NextNoise();
        double v = 0;
        for (Resonator& r : resonators) {
            double y = in;
            for (double* z : r.state) {
                const double x = y;
                y = r.b0 * (x - z[1]) - r.a1 * z[2] - r.a2 * z[3];
                z[1] = z[0];
                z[0] = x;
                z[3] = z[2];
                z[2] = y;
            }
            // Each resonator as loud as the next (the noise gives a wider band more), and
            // those near the centre loudest.
            const double octaves = std::log2(r.hz / centre) / 0.35;
            v += y * std::sqrt(1000 / r.hz) * std::exp(-0.5 * octaves * octaves);
        }
        v *= std::pow(std::sin(pi * x), 0.8);
        out[i] = static_cast<float>(v);
        sum += v * v;
    }
    const double gain = level / std::sqrt(sum / std::max<std::size_t>(1, n) + 1e-12);
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = static_cast<float>(out[i] * gain);
        // The last 4 ms close to silence.
        if (n - i < 176) out[i] *= static_cast<float>(n - i) / 176;
    }
    return out;
}

// Into the pond and out by the other: a whoosh down and back up, with a watery shimmer, all on
// F major, the hedge garden's key. The whoosh's air sings on F, A and C.
void Teleport(Mix& m) {
    m.AddMono(0, TunedWhoosh(m, 1.7, 4500, 250, {5, 9, 0}, 0.2f), -0.4f, 0.4f, 0.0f);
    m.AddMono(static_cast<std::size_t>(1.6 * kRate),
              TunedWhoosh(m, 1.7, 250, 4500, {5, 9, 0}, 0.2f), 0.4f, 0.4f, 0.0f);
    Patch shimmer = Bell(2.0f, 1.0f, 0.4f, 0.12f);
    shimmer.echo = 0.3f;
    Song s{420};
    Line(m, s, shimmer, 0, "f7:1 c7 a6 f6 c6 a5 f5 c5 a4 f4");
    Line(m, s, shimmer, 12, "f4:1 a4 c5 f5 a5 c6 f6 a6 c7 f7");
    Patch bubble;
    bubble.wave = Wave::Sine;
    bubble.attack = 0.002f;
    bubble.decay = 0.06f;
    bubble.sustain = 0.0f;
    bubble.release = 0.03f;
    bubble.glide = 0.06f;
    bubble.glide_from = -7;
    bubble.gain = 0.25f;
    const char* const bubbles[] = {"c5", "a5", "f5", "c6", "a5", "f5", "c6"};
    for (int i = 0; i < 7; ++i) {
        bubble.pan = (i % 3 - 1) * 0.4f;
        m.Note(bubble, 1.2 + 0.09 * i, 0.06, NoteHz(ParsePitch(bubbles[i])));
    }
    m.SetEcho(0.17, 0.4f, 0.4f);
}

// Touching a stone cross: a hard knock of stone at once, then a cold minor drone that sinks and
// drains away. The stage restarts it in every frame the player stays on the cross: the knocks
// follow one another as a grinding rattle of stone while the points drain.
void Cross(Mix& m) {
    m.AddMono(0,
              FrameTone({{7, 0.36f, 0.02f},
                         {11, 0.24f, 0.014f},
                         {19, 0.16f, 0.008f},
                         {29, 0.1f, 0.005f},
                         {3, 0.34f, 0.05f}},
                        0.05, 0.02),
              0.0f, 0.3f, 0.0f);
    m.NoiseSweep(0.0, 0.012, 3500, 1800, 1.2f, 0.7f, 0.0f, 0.2f);
    Patch p;
    p.wave = Wave::Saw;
    p.unison = 3;
    p.detune = 25;
    p.attack = 0.15f;
    p.decay = 1.0f;
    p.sustain = 0.8f;
    p.release = 0.5f;
    p.cutoff = 700;
    p.cutoff_env = 1200;
    p.glide = 3.2f;
    p.glide_from = 7;
    p.vibrato = 18;
    p.vibrato_rate = 3.5f;
    p.gain = 0.2f;
    p.reverb = 0.45f;
    const char* chord[] = {"d3", "f3", "a3", "d4"};
    for (int i = 0; i < 4; ++i) {
        p.pan = -0.45f + 0.3f * i;
        m.Note(p, 0.03, 3.3, NoteHz(ParsePitch(chord[i])));
    }
    m.NoiseSweep(0.03, 3.8, 3000, 180, 1.5f, 0.32f, 0.0f, 0.5f);
    m.SetReverb(0.9f, 0.5f, 0.35f);
}

// A set is complete: two bells pealing in turn on G and D, coming to rest on a held chord of
// C, G and D.
void SetDone(Mix& m) {
    Patch high = Bell(1.0f, 1.8f, 0.5f, 0.3f);
    high.pan = -0.25f;
    Patch answer = high;
    answer.pan = 0.25f;
    Song s{200};
    Line(m, s, high, 0, "g6:1 r:1 g6:1 r:1 c7:.5 r:.5");
    Line(m, s, answer, 0.5, "d6:1 r:1 d6:1 r:1 d6:.5");
    Line(m, s, high, 5.5, ">g5:4", 1.0f);
    Patch pluck;
    pluck.wave = Wave::Pluck;
    pluck.decay = 1.5f;
    pluck.attack = 0.001f;
    pluck.sustain = 1.0f;
    pluck.release = 0.4f;
    pluck.cutoff = 0;
    pluck.gain = 0.35f;
    pluck.pan = 0.25f;
    Line(m, s, pluck, 5.5, "c4+g4+d5+g5:4");
    Patch bass = Bell(1.0f, 0.6f, 1.2f, 0.3f);
    Line(m, s, bass, 5.5, "c3:4");
    for (int i = 0; i < 6; ++i) m.Shaker(s.Beat(i * 0.5), 0.6f, 0.3f);
}

// The first and second timed events: a marimba call of repeated notes and its answer. The
// notes that ring are C and G, which sit in every stage's harmony; D only passes by.
void TimedEventA(Mix& m) {
    Patch marimba = Bell(4.0f, 1.2f, 0.45f, 0.32f);
    marimba.fm_decay = 0.05f;
    Song s{176};
    Line(m, s, marimba, 0, "g5:.5 g5 g5 c6 g5:1 r:1 | c6:.5 c6 c6 d6 >g5:3");
    Patch low = marimba;
    low.pan = 0.3f;
    low.gain = 0.28f;
    Line(m, s, low, 0, "g4:1 c5 g4:1 r:1 | c5:1 g4 c5+g5:3");
    Patch bass = Bell(1.0f, 0.5f, 0.6f, 0.3f);
    Line(m, s, bass, 0, "c3:2 g2:2 c3:2 g2:3");
    DrumLine(m, s, Drum::Shaker, 0, "xoxoxoxoxoxo", 0.5, 0.6f, -0.3f);
    m.Hat(s.Beat(6), 0.5f, 0.2f, true);
}

// The third timed event: a longer festive tune with harmony, bass and drums. Its chords and
// longer notes are C and G, which sit in every stage's harmony; D only passes by.
void TimedEventB(Mix& m) {
    Patch lead;
    lead.wave = Wave::Pulse;
    lead.duty = 0.25f;
    lead.attack = 0.01f;
    lead.decay = 0.25f;
    lead.sustain = 0.6f;
    lead.release = 0.12f;
    lead.cutoff = 3500;
    lead.vibrato = 15;
    lead.gain = 0.22f;
    lead.echo = 0.2f;
    Song s{150};
    Line(m, s, lead, 0,
         "g5:.5 c6 d6 c6 g5:1 c5:1 | g5:.5 d6 g6 d6 c6:1.5 g5:.5 | "
         "c6:.5 d6 c6 g5 c6:1 g5:1 | c6:1 d6:.5 c6:.5 >g6:2");
    Patch harm = Bell(1.0f, 1.0f, 0.4f, 0.14f);
    harm.pan = 0.35f;
    Line(m, s, harm, 0,
         "c4+g4+c5:2 g3+c4+g4:2 | c4+g4+c5:2 g3+c4+g4:2 | c4+g4+c5:2 g3+g4+c5:2 | "
         "c4+g4+c5:4");
    Patch bass;
    bass.wave = Wave::Triangle;
    bass.attack = 0.005f;
    bass.decay = 0.2f;
    bass.sustain = 0.8f;
    bass.release = 0.08f;
    bass.gain = 0.4f;
    bass.reverb = 0.05f;
    Line(m, s, bass, 0, "c3:1 g2 c3 g2 | c3:1 g2 c3 g2 | c3:1 g2 c3 g2 | c3:1 g2:1 c3:2");
    for (int bar = 0; bar < 4; ++bar) {
        DrumLine(m, s, Drum::Kick, bar * 4, "x.......x.......", 0.25, 0.8f);
        DrumLine(m, s, Drum::Snare, bar * 4, bar == 2 ? "....x.......x.oo" : "....x.......x...",
                 0.25, 0.55f);
        DrumLine(m, s, Drum::Hat, bar * 4, "x.o.x.o.x.o.x.o.", 0.25, 0.5f, 0.3f);
    }
    m.Hat(s.Beat(12), 0.6f, 0.3f, true);
    m.SetEcho(0.2, 0.3f, 0.35f);
}

// Each effect is mastered to its own level, set for the volume the game plays it at. The bolt,
// at 50 and repeated by held fire, sits far below the rest, under the music; the rewards, at 9
// to 18, are pushed as loud as their bells allow so that they stand clearly above it.
struct Effect {
    double seconds;
    int channels;
    Level level;
    void (*make)(Mix&);
};

const Effect kEffects[] = {
    {0.92, 2, {-15.0f}, Fall},          {1.25, 1, {-38.0f}, Bolt},
    {0.97, 1, {-15.0f}, EnemyGone},     {3.21, 2, {-13.0f, 9.0f}, Bottle},
    {1.84, 2, {-14.0f, 9.0f}, Flask},   {0.98, 2, {-15.0f}, BoltHit},
    {5.38, 2, {-17.0f, 9.0f}, Clock},   {3.90, 2, {-18.0f}, Caught},
    {2.19, 2, {-15.0f}, StageStart},    {1.16, 1, {-15.0f}, Click},
    {3.45, 2, {-15.0f}, Teleport},      {4.05, 2, {-15.0f}, Cross},
    {3.66, 2, {-15.0f, 9.0f}, SetDone}, {3.43, 2, {-15.0f}, TimedEventA},
    {6.86, 2, {-15.0f}, TimedEventB},
};
// One voice for each effect of catalogue/sound_list.h, whose count the build passes in.
static_assert(std::size(kEffects) == PELLORAN_EFFECT_COUNT);

}  // namespace

int main(int argc, char** argv) {
    int n = argc == 3 ? std::atoi(argv[1]) : 0;
    if (n < 1 || n > PELLORAN_EFFECT_COUNT) {
        std::fprintf(stderr, "usage: %s NUMBER(1-%d) OUT.wav\n", argv[0], PELLORAN_EFFECT_COUNT);
        return 2;
    }
    const Effect& e = kEffects[n - 1];
    Mix mix(e.seconds, static_cast<std::uint32_t>(1000 + n));
    e.make(mix);
    if (!FinishEffect(mix, e.channels, e.level, argv[2])) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
