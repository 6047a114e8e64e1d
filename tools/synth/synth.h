// The game's small build-time synthesiser: band-limited oscillators, plucked strings, FM bells,
// envelopes, filters, noise percussion, echo and reverb, and a master stage that evens out the
// loudness and keeps the peaks under the ceiling. The pieces under assets/sounds/ drive it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace synth {

inline constexpr int kRate = 44100;

enum class Wave { Sine, Triangle, Saw, Pulse, Organ, Fm, Pluck, Noise };

// The loudness a piece is mastered to: the RMS of the whole piece in dBFS, reached with at most
// `limit_db` of peak limiting (a piece that would need more stays quieter).
struct Level {
    float rms_db;
    float limit_db = 5.0f;
};

// One instrument: how a note sounds from its start to the end of its release.
struct Patch {
    Wave wave = Wave::Sine;
    float duty = 0.5f;           // pulse width
    int unison = 1;              // detuned copies
    float detune = 0.0f;         // cents between the outer copies
    float attack = 0.005f;       // seconds
    float decay = 0.2f;          // seconds to fall towards the sustain level
    float sustain = 0.7f;        // 0..1
    float release = 0.15f;       // seconds after the note's end
    float cutoff = 12000.0f;     // low-pass, Hz; 0 leaves the note unfiltered
    float cutoff_env = 0.0f;     // extra cutoff at the note's start, decaying with `decay`
    float resonance = 0.7f;      // filter Q
    float vibrato = 0.0f;        // depth in cents
    float vibrato_rate = 5.0f;   // Hz
    float vibrato_delay = 0.3f;  // seconds before the vibrato sets in
    float fm_ratio = 2.0f;       // FM: modulator frequency / carrier frequency
    float fm_index = 2.0f;       // FM: modulation index at the note's start
    float fm_decay = 0.5f;       // FM: seconds for the index to fall by e
    float glide = 0.0f;          // seconds of pitch slide from `glide_from` semitones away
    float glide_from = 0.0f;
    float gain = 0.3f;
    float pan = 0.0f;     // -1 left .. 1 right
    float reverb = 0.2f;  // send levels
    float echo = 0.0f;
};

// A stereo mix of a fixed length with its reverb and echo sends.
class Mix {
  public:
    explicit Mix(double seconds, std::uint32_t seed = 1);
    std::size_t frames() const { return left.size(); }

    // Adds one note: `freq` Hz from `start` for `length` seconds (plus the release).
    void Note(const Patch& patch, double start, double length, double freq, float velocity = 1.0f);
    // Noise percussion; `velocity` 0..1.
    void Kick(double start, float velocity, float pan = 0.0f);
    void Snare(double start, float velocity, float pan = 0.0f);
    void Hat(double start, float velocity, float pan = 0.0f, bool open = false);
    void Shaker(double start, float velocity, float pan = 0.0f);
    void Rim(double start, float velocity, float pan = 0.0f);
    void Tom(double start, float velocity, float freq, float pan = 0.0f);
    // A burst of filtered noise sweeping from `from_hz` to `to_hz` (whooshes, drains, zaps).
    void NoiseSweep(double start, double length, float from_hz, float to_hz, float q, float gain,
                    float pan = 0.0f, float reverb = 0.2f);
    // Adds a mono signal into both sides at `pan`, with the given sends.
    void AddMono(std::size_t at, const std::vector<float>& signal, float pan, float reverb,
                 float echo);

    // Echo: a ping-pong delay fed by the echo sends; reverb: a plate-like room.
    void SetEcho(double seconds, float feedback, float level);
    void SetReverb(float room, float damp, float level);

    // Runs the sends, removes any DC, brings the mix to `level` (or less when the peaks would
    // need more limiting than it allows), limits the peaks to `ceiling_db` and fades the edges. A
    // mono master folds both sides into one signal first.
    void Master(const Level& level, float ceiling_db, double fade_in, double fade_out,
                bool mono = false);

    std::vector<float> left, right;

  private:
    std::vector<float> reverb_send_, echo_send_;
    double echo_time_ = 0.3;
    float echo_feedback_ = 0.35f, echo_level_ = 0.0f;
    float room_ = 0.8f, damp_ = 0.4f, reverb_level_ = 0.25f;
    std::uint32_t noise_;

  public:
    float NextNoise();  // -1..1, reproducible
};

// Equal-tempered frequency of a MIDI note number (69 is A 440 Hz).
double NoteHz(double midi);
// "c4", "f#5", "bb3" -> MIDI number; -1 for a rest ("r").
int ParsePitch(std::string_view name);

// Song time: bars and beats at a tempo, from `offset` seconds on.
struct Song {
    double bpm = 120;
    int beats_per_bar = 4;
    double offset = 0.0;
    double Beat(double beat) const { return offset + beat * 60.0 / bpm; }
    double Bar(double bar) const { return Beat(bar * beats_per_bar); }
    double Beats(double beats) const { return beats * 60.0 / bpm; }
};

// Plays a written line from beat `at`: tokens such as "c5:1 e5:.5 r:.5 g4+b4:2 d5" (a missing
// length repeats the last one). Notes last `gate` of their written length. Returns the beats
// the line took.
double Line(Mix& mix, const Song& song, const Patch& patch, double at, std::string_view text,
            float velocity = 1.0f, int transpose = 0, double gate = 0.92);

// Chord symbols such as "C", "Am", "F#m7", "Bbmaj7", "G7", "Dsus4", "Bdim": the MIDI notes of
// the chord with its root in the octave from `root_octave`.
std::vector<int> ChordNotes(std::string_view symbol, int root_octave = 4);

// A drum line: one character per step of `step` beats; 'x' a full hit, 'o' a soft one.
enum class Drum { Kick, Snare, Hat, OpenHat, Shaker, Rim, TomHigh, TomLow };
void DrumLine(Mix& mix, const Song& song, Drum drum, double at, std::string_view steps, double step,
              float velocity, float pan = 0.0f);

// Writers: 16-bit PCM RIFF WAVE with `fmt ` first, and Ogg Vorbis through libvorbisenc with a
// fixed stream serial so that every build gives the same bytes, at the nominal bit rate below
// whatever the channel count.
inline constexpr long kNominalBitRate = 128000;
bool WriteWave(const std::string& path, const Mix& mix, int channels);
bool WriteVorbis(const std::string& path, const Mix& mix, int channels, int serial,
                 const char* title);

}  // namespace synth

namespace synth {

// What a piece is stored as; its main() hands its composer to RunMusic or RunEffect.
struct PieceInfo {
    const char* title;
    double seconds;
    int channels;
    int serial;  // the Ogg stream serial, fixed so that builds are reproducible
    Level level = {-17.0f};
};
// Renders, masters and encodes a music piece to the path in argv[1].
int RunMusic(int argc, char** argv, const PieceInfo& info, void (*compose)(Mix&));
// Masters an effect to `level` and writes it as a WAVE image to `path`.
bool FinishEffect(Mix& mix, int channels, const Level& level, const std::string& path);

}  // namespace synth
