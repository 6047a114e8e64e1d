// The band the game's music is written for: its instruments and the accompaniment figures
// (pads, bass lines, arpeggios, drum bars) that follow a chord chart.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "tools/synth/synth.h"

namespace band {

using namespace synth;

inline Patch Flute(float gain = 0.2f) {
    Patch p;
    p.wave = Wave::Triangle;
    p.attack = 0.04f;
    p.decay = 0.3f;
    p.sustain = 0.8f;
    p.release = 0.18f;
    p.cutoff = 3200;
    p.vibrato = 18;
    p.vibrato_rate = 5.2f;
    p.vibrato_delay = 0.25f;
    p.gain = gain;
    p.reverb = 0.35f;
    p.echo = 0.12f;
    return p;
}

inline Patch ChipLead(float gain = 0.13f, float duty = 0.25f) {
    Patch p;
    p.wave = Wave::Pulse;
    p.duty = duty;
    p.attack = 0.008f;
    p.decay = 0.25f;
    p.sustain = 0.65f;
    p.release = 0.1f;
    p.cutoff = 4200;
    p.vibrato = 14;
    p.vibrato_delay = 0.2f;
    p.gain = gain;
    p.reverb = 0.25f;
    p.echo = 0.18f;
    return p;
}

inline Patch Celesta(float gain = 0.18f) {
    Patch p;
    p.wave = Wave::Fm;
    p.fm_ratio = 4.0f;
    p.fm_index = 1.1f;
    p.fm_decay = 0.15f;
    p.attack = 0.002f;
    p.decay = 1.2f;
    p.sustain = 0.0f;
    p.release = 0.5f;
    p.cutoff = 0;
    p.gain = gain;
    p.reverb = 0.4f;
    p.echo = 0.15f;
    return p;
}

inline Patch MusicBox(float gain = 0.16f) {
    Patch p = Celesta(gain);
    p.fm_ratio = 5.0f;
    p.fm_index = 0.8f;
    p.decay = 1.6f;
    return p;
}

inline Patch Marimba(float gain = 0.2f) {
    Patch p = Celesta(gain);
    p.fm_ratio = 4.0f;
    p.fm_index = 1.4f;
    p.fm_decay = 0.04f;
    p.decay = 0.5f;
    p.release = 0.2f;
    p.reverb = 0.25f;
    p.echo = 0.0f;
    return p;
}

inline Patch EPiano(float gain = 0.16f) {
    Patch p = Celesta(gain);
    p.fm_ratio = 1.0f;
    p.fm_index = 1.6f;
    p.fm_decay = 0.5f;
    p.decay = 2.0f;
    p.sustain = 0.15f;
    p.release = 0.4f;
    return p;
}

inline Patch Harp(float gain = 0.2f) {
    Patch p;
    p.wave = Wave::Pluck;
    p.attack = 0.001f;
    p.decay = 1.8f;
    p.sustain = 1.0f;
    p.release = 0.5f;
    p.cutoff = 5000;
    p.gain = gain;
    p.reverb = 0.35f;
    return p;
}

inline Patch Pizzicato(float gain = 0.3f) {
    Patch p = Harp(gain);
    p.decay = 0.5f;
    p.release = 0.12f;
    p.cutoff = 2500;
    p.reverb = 0.2f;
    return p;
}

inline Patch WoodBass(float gain = 0.38f) {
    Patch p;
    p.wave = Wave::Triangle;
    p.attack = 0.006f;
    p.decay = 0.35f;
    p.sustain = 0.5f;
    p.release = 0.08f;
    p.cutoff = 900;
    p.gain = gain;
    p.reverb = 0.05f;
    return p;
}

inline Patch SynthBass(float gain = 0.3f) {
    Patch p;
    p.wave = Wave::Saw;
    p.attack = 0.004f;
    p.decay = 0.2f;
    p.sustain = 0.55f;
    p.release = 0.06f;
    p.cutoff = 350;
    p.cutoff_env = 900;
    p.resonance = 1.1f;
    p.gain = gain;
    p.reverb = 0.03f;
    return p;
}

inline Patch Strings(float gain = 0.07f) {
    Patch p;
    p.wave = Wave::Saw;
    p.unison = 3;
    p.detune = 18;
    p.attack = 0.35f;
    p.decay = 0.8f;
    p.sustain = 0.85f;
    p.release = 0.6f;
    p.cutoff = 1800;
    p.vibrato = 8;
    p.vibrato_rate = 4.5f;
    p.gain = gain;
    p.reverb = 0.5f;
    return p;
}

inline Patch Organ(float gain = 0.08f) {
    Patch p;
    p.wave = Wave::Organ;
    p.attack = 0.08f;
    p.decay = 0.5f;
    p.sustain = 0.9f;
    p.release = 0.4f;
    p.cutoff = 2500;
    p.vibrato = 6;
    p.vibrato_rate = 6.0f;
    p.vibrato_delay = 0.0f;
    p.gain = gain;
    p.reverb = 0.45f;
    return p;
}

inline Patch Brass(float gain = 0.12f) {
    Patch p;
    p.wave = Wave::Saw;
    p.unison = 2;
    p.detune = 10;
    p.attack = 0.035f;
    p.decay = 0.35f;
    p.sustain = 0.7f;
    p.release = 0.15f;
    p.cutoff = 900;
    p.cutoff_env = 2200;
    p.resonance = 0.8f;
    p.vibrato = 10;
    p.gain = gain;
    p.reverb = 0.3f;
    return p;
}

inline Patch Clarinet(float gain = 0.14f) {
    Patch p;
    p.wave = Wave::Pulse;
    p.duty = 0.5f;
    p.attack = 0.03f;
    p.decay = 0.3f;
    p.sustain = 0.8f;
    p.release = 0.1f;
    p.cutoff = 1800;
    p.vibrato = 10;
    p.gain = gain;
    p.reverb = 0.3f;
    return p;
}

// The bars of a chord chart: one token per bar, "C,G" splitting a bar into halves.
inline std::vector<std::vector<std::string>> Chart(std::string_view chart) {
    std::vector<std::vector<std::string>> bars;
    std::size_t i = 0;
    while (i < chart.size()) {
        while (i < chart.size() && (chart[i] == ' ' || chart[i] == '|')) ++i;
        if (i >= chart.size()) break;
        std::size_t end = chart.find_first_of(" |", i);
        if (end == std::string_view::npos) end = chart.size();
        std::vector<std::string> halves;
        std::string_view token = chart.substr(i, end - i);
        std::size_t p = 0;
        while (p <= token.size()) {
            std::size_t comma = token.find(',', p);
            if (comma == std::string_view::npos) comma = token.size();
            halves.emplace_back(token.substr(p, comma - p));
            p = comma + 1;
        }
        bars.push_back(halves);
        i = end;
    }
    return bars;
}

// The chord sounding at `step` of `steps` in a bar.
inline const std::string& ChordAt(const std::vector<std::string>& bar, int step, int steps) {
    return bar[static_cast<std::size_t>(step) * bar.size() / steps];
}

// Held chords, one per bar or half bar.
inline void Pad(Mix& m, const Song& s, const Patch& p, double bar, std::string_view chart,
                int octave = 4, float velocity = 1.0f) {
    auto bars = Chart(chart);
    for (std::size_t b = 0; b < bars.size(); ++b) {
        double beats = static_cast<double>(s.beats_per_bar) / bars[b].size();
        for (std::size_t h = 0; h < bars[b].size(); ++h) {
            double at = (bar + b) * s.beats_per_bar + h * beats;
            for (int note : ChordNotes(bars[b][h], octave))
                m.Note(p, s.Beat(at), s.Beats(beats * 0.97), NoteHz(note), velocity);
        }
    }
}

// A figure over the chart, one character per step, the bar divided evenly among them:
// 'R' the root, 'T' the third, 'F' the fifth, 'O' the root an octave up, '0'..'9' the chord's
// notes counted upwards through the octaves ('3' is the root an octave up on a triad), '.' a
// rest and '-' holding the note before.
inline void Figure(Mix& m, const Song& s, const Patch& p, double bar, std::string_view chart,
                   std::string_view steps, int octave, float velocity = 1.0f) {
    auto bars = Chart(chart);
    const int n = static_cast<int>(steps.size());
    const double step = static_cast<double>(s.beats_per_bar) / n;
    for (std::size_t b = 0; b < bars.size(); ++b) {
        for (int i = 0; i < n; ++i) {
            char c = steps[i];
            if (c == '.' || c == '-') continue;
            int hold = 1;
            while (i + hold < n && steps[i + hold] == '-') ++hold;
            std::vector<int> chord = ChordNotes(ChordAt(bars[b], i, n), octave);
            int note = chord[0];
            if (c == 'R')
                note = chord[0];
            else if (c == 'T')
                note = chord[1];
            else if (c == 'F')
                note = chord[2];
            else if (c == 'O')
                note = chord[0] + 12;
            else if (c >= '0' && c <= '9') {
                int k = c - '0';
                int size = static_cast<int>(chord.size());
                note = chord[k % size] + 12 * (k / size);
            }
            float v = velocity * (i == 0 ? 1.0f : 0.85f);
            double at = (bar + b) * s.beats_per_bar + i * step;
            m.Note(p, s.Beat(at), s.Beats(step * hold * 0.9), NoteHz(note), v);
        }
    }
}

// One drum bar per pattern set, repeated `bars` times; each string has one character per
// step ('x' hit, 'o' soft), sixteen steps to a 4/4 bar unless the string is shorter.
struct Kit {
    std::string kick, snare, hat, shaker, rim, tom;
};

inline void Drums(Mix& m, const Song& s, double bar, int bars, const Kit& kit, float level = 1.0f) {
    auto line = [&](Drum d, const std::string& steps, float v, float pan) {
        if (steps.empty()) return;
        double step = static_cast<double>(s.beats_per_bar) / steps.size();
        for (int b = 0; b < bars; ++b)
            DrumLine(m, s, d, (bar + b) * s.beats_per_bar, steps, step, v * level, pan);
    };
    line(Drum::Kick, kit.kick, 0.75f, 0.0f);
    line(Drum::Snare, kit.snare, 0.45f, 0.05f);
    line(Drum::Hat, kit.hat, 0.35f, 0.3f);
    line(Drum::Shaker, kit.shaker, 0.45f, -0.3f);
    line(Drum::Rim, kit.rim, 0.4f, -0.15f);
    line(Drum::TomLow, kit.tom, 0.5f, 0.2f);
}

// A phrase of drum bars whose last bar is the fill that leads into the next phrase.
inline void DrumPhrase(Mix& m, const Song& s, double bar, int bars, const Kit& kit, const Kit& fill,
                       float level = 1.0f) {
    Drums(m, s, bar, bars - 1, kit, level);
    Drums(m, s, bar + bars - 1, 1, fill, level);
}

// The tempo at which `bars` bars end `tail` seconds before the piece does.
inline double FitTempo(int bars, int beats_per_bar, double seconds, double offset, double tail) {
    return bars * beats_per_bar * 60.0 / (seconds - offset - tail);
}

}  // namespace band
