// The game's 15 sound effects. Each is short and clear, made to be heard at the low volumes the
// game plays them at; `pelloran-sound-effects N OUT.wav` renders effect N.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "tools/synth/synth.h"

using namespace synth;

namespace {

Patch Bell(float ratio, float index, float decay, float gain) {
    Patch p;
    p.wave = Wave::Fm;
    p.fmRatio = ratio;
    p.fmIndex = index;
    p.fmDecay = decay * 0.4f;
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
    p.cutoffEnv = 2600;
    p.resonance = 0.9f;
    p.vibrato = 12;
    p.vibratoDelay = 0.25f;
    p.gain = gain;
    p.reverb = 0.3f;
    return p;
}

// A ghost falls into the hole: a slide whistle down, then a soft bump at the bottom.
void Fall(Mix& m) {
    Patch p;
    p.wave = Wave::Triangle;
    p.attack = 0.01f;
    p.sustain = 1.0f;
    p.release = 0.08f;
    p.glide = 0.66f;
    p.glideFrom = 26;
    p.vibrato = 40;
    p.vibratoRate = 9;
    p.vibratoDelay = 0.0f;
    p.cutoff = 5000;
    p.gain = 0.5f;
    p.pan = -0.15f;
    m.Note(p, 0.0, 0.62, 220.0);
    p.wave = Wave::Sine;
    p.pan = 0.15f;
    p.gain = 0.25f;
    m.Note(p, 0.01, 0.62, 440.0);
    m.Tom(0.66, 0.9f, 90.0f);
    m.NoiseSweep(0.64, 0.2, 900, 200, 1.0f, 0.5f);
}

// The bolt is fired: an electric zap falling in pitch, with crackle.
void Bolt(Mix& m) {
    Patch p;
    p.wave = Wave::Saw;
    p.unison = 2;
    p.detune = 30;
    p.attack = 0.002f;
    p.decay = 0.35f;
    p.sustain = 0.0f;
    p.release = 0.1f;
    p.glide = 0.3f;
    p.glideFrom = 30;
    p.cutoff = 900;
    p.cutoffEnv = 7000;
    p.resonance = 2.0f;
    p.gain = 0.45f;
    p.echo = 0.3f;
    m.Note(p, 0.0, 0.4, 130.0);
    Patch buzz = p;
    buzz.wave = Wave::Pulse;
    buzz.duty = 0.2f;
    buzz.glideFrom = 20;
    buzz.gain = 0.25f;
    m.Note(buzz, 0.02, 0.3, 310.0);
    m.NoiseSweep(0.0, 0.5, 9000, 700, 1.5f, 0.6f);
    for (int i = 0; i < 9; ++i)
        m.NoiseSweep(0.03 + i * 0.045 + (i % 3) * 0.011, 0.03, 6000, 2500, 2, 0.5f);
    m.SetEcho(0.11, 0.4f, 0.5f);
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

// A large flask is taken: a rich chord chime, struck low to high.
void Flask(Mix& m) {
    Patch bell = Bell(2.0f, 2.4f, 1.2f, 0.22f);
    const double notes[] = {523.25, 659.26, 783.99, 1046.5, 1318.5};
    for (int i = 0; i < 5; ++i) {
        bell.pan = -0.4f + 0.2f * i;
        m.Note(bell, i * 0.045, 0.1, notes[i], 1.0f - 0.08f * i);
    }
    Patch glow = Bell(1.0f, 0.4f, 1.4f, 0.12f);
    m.Note(glow, 0.0, 0.1, 261.63);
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
    p.glideFrom = -12;
    p.cutoff = 1500;
    p.cutoffEnv = 5000;
    p.gain = 0.3f;
    m.Note(p, 0.0, 0.2, 600.0);
    m.NoiseSweep(0.0, 0.35, 7000, 1500, 1.0f, 0.7f, 0.2f);
    for (int i = 0; i < 5; ++i)
        m.NoiseSweep(0.05 + 0.05 * i, 0.025, 5000, 3000, 2, 0.4f, i % 2 ? 0.5f : -0.5f);
}

// The clock is taken: ticking that speeds up, then a bright ding.
void Clock(Mix& m) {
    double t = 0.05, gap = 0.36;
    for (int i = 0; t < 4.2; ++i) {
        Patch tick = Bell(4.1f, 0.9f, 0.09f, 0.32f);
        tick.pan = i % 2 ? 0.35f : -0.35f;
        tick.reverb = 0.15f;
        m.Note(tick, t, 0.02, i % 2 ? 1760.0 : 1320.0);
        m.Rim(t, 0.5f, tick.pan);
        t += gap;
        gap = std::max(0.12, gap * 0.93);
    }
    Patch ding = Bell(3.0f, 1.5f, 1.0f, 0.35f);
    m.Note(ding, 4.3, 0.1, 2093.0);
    m.Note(ding, 4.3, 0.1, 2637.0, 0.6f);
}

// Caught by an enemy: the sad trombone, four falling steps, the last one wobbling.
void Caught(Mix& m) {
    Patch p = Brass(0.28f);
    p.cutoff = 900;
    p.cutoffEnv = 1400;
    p.vibrato = 0;
    Song s{100};
    Line(m, s, p, 0, "bb3:1 a3 ab3", 1.0f, 0, 0.85);
    p.vibrato = 45;
    p.vibratoRate = 6;
    p.vibratoDelay = 0.15f;
    m.Note(p, s.Beat(3), 1.7, NoteHz(ParsePitch("g3")));
    Patch low = p;
    low.wave = Wave::Triangle;
    low.gain = 0.25f;
    low.cutoff = 0;
    Line(m, s, low, 0, "bb2:1 a2 ab2", 1.0f, 0, 0.85);
    m.Note(low, s.Beat(3), 1.7, NoteHz(ParsePitch("g2")));
}

// A stage begins: a short brass fanfare over a drum roll.
void StageStart(Mix& m) {
    Patch p = Brass(0.2f);
    Song s{138};
    p.pan = -0.2f;
    Line(m, s, p, 0, "g4:.33 g4 g4 c5:1 e5:.5 g5:2.2");
    Patch harm = Brass(0.15f);
    harm.pan = 0.25f;
    Line(m, s, harm, 0, "e4:.33 e4 e4 g4:1 c5:.5 e5:2.2");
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

// Into the pond and out by the other: a whoosh down and back up, with a watery shimmer.
void Teleport(Mix& m) {
    m.NoiseSweep(0.0, 1.7, 4500, 250, 2.5f, 0.6f, -0.4f, 0.4f);
    m.NoiseSweep(1.6, 1.7, 250, 4500, 2.5f, 0.6f, 0.4f, 0.4f);
    Patch shimmer = Bell(2.0f, 1.0f, 0.4f, 0.12f);
    shimmer.echo = 0.3f;
    Song s{420};
    Line(m, s, shimmer, 0, "e7:1 b6 g6 e6 b5 g5 e5 b4 g4 e4");
    Line(m, s, shimmer, 12, "e4:1 g4 b4 e5 g5 b5 e6 g6 b6 e7");
    Patch bubble;
    bubble.wave = Wave::Sine;
    bubble.attack = 0.002f;
    bubble.decay = 0.06f;
    bubble.sustain = 0.0f;
    bubble.release = 0.03f;
    bubble.glide = 0.06f;
    bubble.glideFrom = -7;
    bubble.gain = 0.25f;
    for (int i = 0; i < 7; ++i) {
        bubble.pan = (i % 3 - 1) * 0.4f;
        m.Note(bubble, 1.2 + 0.09 * i, 0.06, 500.0 + 90.0 * ((i * 5) % 7));
    }
    m.SetEcho(0.17, 0.4f, 0.4f);
}

// Touching a stone cross: a cold minor drone that sinks and drains away.
void Cross(Mix& m) {
    Patch p;
    p.wave = Wave::Saw;
    p.unison = 3;
    p.detune = 25;
    p.attack = 0.15f;
    p.decay = 1.0f;
    p.sustain = 0.8f;
    p.release = 0.5f;
    p.cutoff = 700;
    p.cutoffEnv = 1200;
    p.glide = 3.2f;
    p.glideFrom = 7;
    p.vibrato = 18;
    p.vibratoRate = 3.5f;
    p.gain = 0.22f;
    p.reverb = 0.45f;
    const char* chord[] = {"d3", "f3", "a3", "d4"};
    for (int i = 0; i < 4; ++i) {
        p.pan = -0.45f + 0.3f * i;
        m.Note(p, 0.0, 3.3, NoteHz(ParsePitch(chord[i])));
    }
    m.NoiseSweep(0.0, 3.8, 3000, 180, 1.5f, 0.35f, 0.0f, 0.5f);
    m.SetReverb(0.9f, 0.5f, 0.35f);
}

// A set is complete: a bright rising jingle and its chord.
void SetDone(Mix& m) {
    Patch lead = Bell(1.0f, 1.8f, 0.5f, 0.3f);
    lead.pan = -0.15f;
    Song s{200};
    Line(m, s, lead, 0, "c5:.5 e5 g5 c6 e6:.5 g6:.5 >c7:4");
    Patch pluck;
    pluck.wave = Wave::Pluck;
    pluck.decay = 1.5f;
    pluck.attack = 0.001f;
    pluck.sustain = 1.0f;
    pluck.release = 0.4f;
    pluck.cutoff = 0;
    pluck.gain = 0.35f;
    pluck.pan = 0.25f;
    Line(m, s, pluck, 3, "c4+e4+g4+c5:4");
    Patch bass = Bell(1.0f, 0.6f, 1.2f, 0.3f);
    Line(m, s, bass, 3, "c3:4");
    for (int i = 0; i < 6; ++i) m.Shaker(s.Beat(i * 0.5), 0.6f, 0.3f);
}

// The first and second timed events: a cheerful marimba motif with an answer.
void TimedEventA(Mix& m) {
    Patch marimba = Bell(4.0f, 1.2f, 0.45f, 0.32f);
    marimba.fmDecay = 0.05f;
    Song s{176};
    Line(m, s, marimba, 0, "g5:.5 a5 b5 d6:1 b5:.5 d6:.5 >g6:3");
    Patch low = marimba;
    low.pan = 0.3f;
    low.gain = 0.28f;
    Line(m, s, low, 0, "g4:1 d5 g4:1 d5:.5 b4:.5 g4+d5:3");
    Patch bass = Bell(1.0f, 0.5f, 0.6f, 0.3f);
    Line(m, s, bass, 0, "g2:2 d3:2 g2:3");
    DrumLine(m, s, Drum::Shaker, 0, "xoxoxoxo", 0.5, 0.6f, -0.3f);
    m.Hat(s.Beat(4), 0.5f, 0.2f, true);
}

// The third timed event: a longer festive tune with harmony, bass and drums.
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
         "f5:.5 a5 c6 a5 bb5:1 g5:1 | c6:.5 bb5 a5 g5 a5:1.5 f5:.5 | "
         "d6:.5 c6 bb5 a5 g5:1 e5:1 | f5:1 a5:1 >f6:2");
    Patch harm = Bell(1.0f, 1.0f, 0.4f, 0.14f);
    harm.pan = 0.35f;
    Line(m, s, harm, 0,
         "f4+a4+c5:2 g4+bb4+d5:2 | e4+g4+c5:2 f4+a4+c5:2 | bb3+d4+f4:2 c4+e4+g4:2 | "
         "f4+a4+c5:4");
    Patch bass;
    bass.wave = Wave::Triangle;
    bass.attack = 0.005f;
    bass.decay = 0.2f;
    bass.sustain = 0.8f;
    bass.release = 0.08f;
    bass.gain = 0.4f;
    bass.reverb = 0.05f;
    Line(m, s, bass, 0, "f2:1 c3 g2 d3 | c3:1 g2 f2 c3 | bb2:1 f2 c3 g2 | f2:1 c3:1 f2:2");
    for (int bar = 0; bar < 4; ++bar) {
        DrumLine(m, s, Drum::Kick, bar * 4, bar == 3 ? "x.......x......." : "x.......x.......",
                 0.25, 0.8f);
        DrumLine(m, s, Drum::Snare, bar * 4, bar == 2 ? "....x.......x.oo" : "....x.......x...",
                 0.25, 0.55f);
        DrumLine(m, s, Drum::Hat, bar * 4, "x.o.x.o.x.o.x.o.", 0.25, 0.5f, 0.3f);
    }
    m.Hat(s.Beat(12), 0.6f, 0.3f, true);
    m.SetEcho(0.2, 0.3f, 0.35f);
}

struct Effect {
    double seconds;
    int channels;
    void (*make)(Mix&);
};

const Effect kEffects[15] = {
    {0.92, 2, Fall},       {1.25, 1, Bolt},        {0.97, 1, EnemyGone},   {3.21, 2, Bottle},
    {1.84, 2, Flask},      {0.98, 2, BoltHit},     {5.38, 2, Clock},       {3.90, 2, Caught},
    {2.19, 2, StageStart}, {1.16, 1, Click},       {3.45, 2, Teleport},    {4.05, 2, Cross},
    {3.66, 2, SetDone},    {3.43, 2, TimedEventA}, {6.86, 2, TimedEventB},
};

}  // namespace

int main(int argc, char** argv) {
    int n = argc == 3 ? std::atoi(argv[1]) : 0;
    if (n < 1 || n > 15) {
        std::fprintf(stderr, "usage: %s NUMBER(1-15) OUT.wav\n", argv[0]);
        return 2;
    }
    const Effect& e = kEffects[n - 1];
    Mix mix(e.seconds, static_cast<std::uint32_t>(1000 + n));
    e.make(mix);
    if (!FinishEffect(mix, e.channels, argv[2])) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
