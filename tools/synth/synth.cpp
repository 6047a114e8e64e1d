/*
 * Renders notes and drum hits into sample buffers and masters their sum. A caller sizes a Mix,
 * then adds sound through Line, DrumLine or the Mix methods; each voice builds a mono buffer, and
 * AddMono pans it into left and right and feeds the reverb and echo sends. The sends stay unheard
 * until Master runs them, so Master comes last, after SetEcho and SetReverb. One noise generator
 * serves the whole Mix, so the order of calls shapes the samples, while the same seed and order
 * repeat them.
 */
#include "tools/synth/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>

namespace synth {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The band-limiting correction at a waveform's jump (polynomial BLEP).
double Blep(double t, double dt) {
    // Both t and dt are in cycles, and the correction reaches one sample to either side of the
    // wrap. It is +1 just before the jump and -1 just after, so a saw falling from 1 to -1 meets
    // in the middle: 1 - 1 = 0 before, -1 + 1 = 0 after.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// A state-variable filter (trapezoidal form); low, band and high outputs at once.
struct Svf {
    double ic1 = 0, ic2 = 0, a1 = 0, a2 = 0, a3 = 0, k = 1;
    void Set(double hz, double q) {
        // tan() runs off to infinity at half the sample rate, so the cutoff stops at 44100 * 0.45
        // = 19845 Hz. The integrator states ic1 and ic2 are left alone, which lets a sweep retune
        // the filter in mid-sound.
        hz = std::clamp(hz, 10.0, kRate * 0.45);
        double g = std::tan(kPi * hz / kRate);
        k = 1.0 / std::max(q, 0.1);
        a1 = 1.0 / (1.0 + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    double low = 0, band = 0, high = 0;
    // Set must come first: with the coefficients still at 0, low and band stay silent.
    void Run(double v0) {
        double v3 = v0 - ic2;
        double v1 = a1 * ic1 + a2 * v3;
        double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        low = v2;
        band = v1;
        high = v0 - k * v1 - v2;
    }
};

// sin(2 pi x) from a table with linear steps between its 4,096 points: far under what 16-bit
// samples can hold, and many times quicker than the library's sine.
struct SineTable {
    // One point more than the 4,096 steps, so that value[i + 1] exists for the last step, i =
    // 4095.
    double value[4097];
    SineTable() {
        for (int i = 0; i <= 4096; ++i) value[i] = std::sin(2 * kPi * i / 4096.0);
    }
};
const SineTable kSine;

inline double Sine(double x) {
    // x counts cycles, not radians, and whole cycles drop out: -0.25 becomes 0.75 and reads entry
    // 3072.
    x -= std::floor(x);
    double at = x * 4096.0;
    int i = static_cast<int>(at);
    double f = at - i;
    return kSine.value[i] + (kSine.value[i + 1] - kSine.value[i]) * f;
}

// Closes the last 4 ms of a sound towards silence, so nothing is cut off with a click.
void FadeTail(std::vector<float>& out) {
    // i counts back from the end, so the very last sample is multiplied by 0. A sound shorter than
    // 176 samples fades over its whole length, and an empty one is left alone.
    std::size_t n = std::min<std::size_t>(out.size(), 176);
    for (std::size_t i = 0; i < n; ++i) out[out.size() - 1 - i] *= static_cast<float>(i) / n;
}

std::size_t ToFrame(double seconds) {
    return seconds <= 0 ? 0 : static_cast<std::size_t>(std::llround(seconds * kRate));
}

// A Schroeder-Moorer room in the manner of the well-known public-domain "freeverb" tunings.
class Room {
  public:
    // Delay lengths are in samples, and the uneven comb lengths keep their echoes from piling up
    // on one pitch. The spread lengthens the lines of one room, so two rooms fed the same input
    // give different tails and sound wide.
    Room(float room, float damp, int spread) {
        static const int kCombs[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
        static const int kPasses[4] = {556, 441, 341, 225};
        for (int c = 0; c < 8; ++c) combs_[c].assign(kCombs[c] + spread, 0.0f);
        for (int a = 0; a < 4; ++a) passes_[a].assign(kPasses[a] + spread, 0.0f);
        // The feedback must stay under 1 or the combs would ring for ever: a room of 0.8 gives 0.8
        // * 0.28 + 0.7 = 0.924, and a room of 1 gives 0.98.
        feedback_ = room * 0.28f + 0.7f;
        damp_ = damp * 0.4f;
    }
    float Run(float in) {
        float out = 0;
        for (int c = 0; c < 8; ++c) {
            auto& buf = combs_[c];
            std::size_t& i = comb_index_[c];
            // The old sample is read before the new one replaces it, so the delay equals the
            // buffer's length. store_ is a low-pass inside the loop, which makes high tones die
            // away sooner than low ones.
            float y = buf[i];
            store_[c] = y * (1 - damp_) + store_[c] * damp_;
            buf[i] = in + store_[c] * feedback_;
            if (++i >= buf.size()) i = 0;
            out += y;
        }
        for (int a = 0; a < 4; ++a) {
            auto& buf = passes_[a];
            std::size_t& i = pass_index_[a];
            // The all-pass stages run one after another, unlike the parallel combs, and smear the
            // echoes into a denser tail.
            float b = buf[i];
            buf[i] = out + b * 0.5f;
            out = b - out;
            if (++i >= buf.size()) i = 0;
        }
        return out;
    }

  private:
    std::vector<float> combs_[8], passes_[4];
    std::size_t comb_index_[8] = {}, pass_index_[4] = {};
    float store_[8] = {};
    float feedback_, damp_;
};

}  // namespace

double NoteHz(double midi) {
    // Twelve semitones double the frequency: 81 gives 880 Hz and 57 gives 220 Hz.
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

// The first character is taken as the letter before accidentals are read, which tells the note b
// from a flat: "bb3" is 11 - 1 = 10, then (3 + 1) * 12 + 10 = 58. Case does not matter, a missing
// octave means 4, and an empty name or unknown letter gives -1, like a rest.
int ParsePitch(std::string_view name) {
    if (name.empty()) return -1;
    char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    if (letter == 'r') return -1;
    static const int kClass[7] = {9, 11, 0, 2, 4, 5, 7};  // a..g
    if (letter < 'a' || letter > 'g') return -1;
    int pc = kClass[letter - 'a'];
    std::size_t i = 1;
    while (i < name.size() && (name[i] == '#' || name[i] == 'b')) {
        pc += name[i] == '#' ? 1 : -1;
        ++i;
    }
    int octave = 4;
    if (i < name.size()) octave = std::atoi(std::string(name.substr(i)).c_str());
    return (octave + 1) * 12 + pc;
}

// A seed of 0 becomes 1 because the shift-and-xor generator would stay at 0 for good. The four
// buffers share one length, which AddMono relies on when it clips against frames().
Mix::Mix(double seconds, std::uint32_t seed) : noise_(seed ? seed : 1) {
    std::size_t n = ToFrame(seconds);
    left.assign(n, 0.0f);
    right.assign(n, 0.0f);
    reverb_send_.assign(n, 0.0f);
    echo_send_.assign(n, 0.0f);
}

float Mix::NextNoise() {
    // Each call moves the shared state, so one more drum hit changes the noise in the sounds
    // rendered after it. Dividing by 2^31 maps the state to 0..2, and the subtraction centres it.
    noise_ ^= noise_ << 13;
    noise_ ^= noise_ >> 17;
    noise_ ^= noise_ << 5;
    return static_cast<float>(noise_ / 2147483648.0 - 1.0);
}

void Mix::AddMono(std::size_t at, const std::vector<float>& signal, float pan, float reverb,
                  float echo) {
    // Equal-power panning, scaled so that the centre is unity: pan 0 gives an angle of pi/4 and
    // 0.707 * 1.414 = 1 on both sides, while pan -1 gives 1.414 on the left and 0 on the right.
    double angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * kPi / 4;
    float gl = static_cast<float>(std::cos(angle) * std::sqrt(2.0));
    float gr = static_cast<float>(std::sin(angle) * std::sqrt(2.0));
    // Whatever runs past the end of the mix is dropped, and a start beyond it adds nothing.
    // Comparing first keeps the unsigned subtraction from wrapping.
    std::size_t n = std::min(signal.size(), at < frames() ? frames() - at : 0);
    for (std::size_t i = 0; i < n; ++i) {
        float v = signal[i];
        left[at + i] += v * gl;
        right[at + i] += v * gr;
        // The sends take the signal before panning, so echo and reverb do not follow the pan.
        reverb_send_[at + i] += v * reverb;
        echo_send_[at + i] += v * echo;
    }
}

void Mix::Note(const Patch& p, double start, double length, double freq, float velocity) {
    std::size_t s0 = ToFrame(start);
    if (s0 >= frames() || freq <= 0) return;
    double total = length + p.release;
    // The note is cut to the mix here and not left to AddMono, so that the closing fade below
    // falls on the cut itself.
    std::size_t n = std::min(frames() - s0, ToFrame(total) + 1);
    std::vector<float> out(n, 0.0f);

    const int voices = std::max(1, p.unison);
    std::vector<double> phase(voices), mod_phase(voices, 0.0);
    // Spread starting phases keep the unison copies from adding up to one sharp peak at the start:
    // three voices begin at 0, 0.377 and 0.754.
    for (int u = 0; u < voices; ++u) phase[u] = std::fmod(u * 0.377, 1.0);

    // A plucked string: a noise-filled delay line of one period, averaged as it recirculates.
    std::vector<float> string;
    std::size_t string_index = 0;
    double string_loss = 1.0;
    if (p.wave == Wave::Pluck) {
        // Averaging two neighbours delays the loop by half a sample, which is taken off the
        // period: 441 Hz gives 100 - 0.5 = 99.5, cut to 99 samples. The length is fixed here, so
        // glide and vibrato do not bend a plucked note.
        double period = kRate / freq - 0.5;
        string.assign(std::max<std::size_t>(2, static_cast<std::size_t>(period)), 0.0f);
        float smooth = 0;
        for (auto& s : string) {
            smooth = smooth * 0.5f + NextNoise() * 0.5f;
            s = smooth;
        }
        // The loss for one trip round the string, set to bring the level down 60 dB in `decay`
        // seconds: 99 samples at a decay of 0.5 give 10^(-297 / 22050), about 0.97. The averaging
        // takes high tones down faster still.
        string_loss = std::pow(10.0, -3.0 * string.size() / (std::max(0.05f, p.decay) * kRate));
    }

    Svf filter;
    Svf noise_tone;
    if (p.wave == Wave::Noise) noise_tone.Set(freq, 2.0);
    double env = 0;
    const double attack = std::max(0.001f, p.attack);
    // The decay and release curves advance by one factor per sample.
    const double decay_step = std::exp(-4.0 / (std::max(0.005f, p.decay) * kRate));
    // After its full time the decay has about 2% of its distance left (e^-4) and the release 0.7%
    // of its level (e^-5). The lower bounds keep a time of 0 from dividing by zero.
    const double release_step = std::exp(-5.0 / (std::max(0.005f, p.release) * kRate));
    const double fm_step = std::exp(-1.0 / (std::max(0.01f, p.fm_decay) * kRate));
    double decay_left = 1.0, fm_index = p.fm_index;
    std::vector<double> ratio(voices, 1.0);
    for (int u = 0; u < voices; ++u) {
        // Copies are spaced evenly about the note: a detune of 10 with three voices gives -5, 0
        // and +5 cents. A single voice is kept apart because voices - 1 would be 0.
        double cents = voices > 1 ? p.detune * (static_cast<double>(u) / (voices - 1) - 0.5) : 0.0;
        ratio[u] = std::pow(2.0, cents / 1200.0);
    }
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        // Envelope: attack, decay to the sustain, exponential release after the note's end.
        if (t < length) {
            if (t < attack) {
                env = t / attack;
            } else {
                env = p.sustain + (1.0 - p.sustain) * decay_left;
                decay_left *= decay_step;
            }
        } else {
            // The release starts from the level env had reached, so a note shorter than its attack
            // falls from there without a jump.
            env *= release_step;
        }
        double semis = 0;
        // The slide closes in a straight line: from -2 semitones over 0.1 s, the pitch is still 1
        // semitone low at 0.05 s.
        if (p.glide > 0 && t < p.glide) semis += p.glide_from * (1.0 - t / p.glide);
        if (p.vibrato > 0 && t > p.vibrato_delay) {
            // The depth grows over 0.3 s, so the vibrato does not jump in at mid-swing.
            double ramp = std::min(1.0, (t - p.vibrato_delay) / 0.3);
            semis += ramp * p.vibrato / 100.0 * Sine(p.vibrato_rate * t);
        }
        double f = semis != 0 ? freq * std::exp2(semis / 12.0) : freq;
        fm_index *= fm_step;

        double v = 0;
        if (p.wave == Wave::Pluck) {
            std::size_t next = (string_index + 1) % string.size();
            float y = string[string_index];
            // Taking the mean with the next sample is a mild low-pass applied once per period,
            // which is how the bright noise mellows into a tone.
            string[string_index] = static_cast<float>(0.5 * (y + string[next]) * string_loss);
            string_index = next;
            v = y;
        } else if (p.wave == Wave::Noise) {
            noise_tone.Run(NextNoise());
            v = noise_tone.band * 2.0;
        } else {
            for (int u = 0; u < voices; ++u) {
                double fu = f * ratio[u];
                double dt = fu / kRate;
                double ph = phase[u];
                double s = 0;
                switch (p.wave) {
                    case Wave::Sine:
                        s = Sine(ph);
                        break;
                    case Wave::Triangle:
                        s = 4.0 * std::fabs(ph - 0.5) - 1.0;
                        break;
                    case Wave::Saw:
                        s = 2.0 * ph - 1.0 - Blep(ph, dt);
                        break;
                    case Wave::Pulse: {
                        s = ph < p.duty ? 1.0 : -1.0;
                        s += Blep(ph, dt);
                        // The falling edge sits at `duty`, so the phase is shifted to bring that
                        // edge to 0 for Blep. The step after it removes the wave's mean, which is
                        // -0.5 for a duty of 0.25.
                        s -= Blep(std::fmod(ph + 1.0 - p.duty, 1.0), dt);
                        s -= 2.0 * p.duty - 1.0;
                        break;
                    }
                    case Wave::Organ:
                        s = Sine(ph) + 0.45 * Sine(2 * ph) + 0.2 * Sine(3 * ph) +
                            0.08 * Sine(4 * ph);
                        // The partials can add up to at most 1.73, and this brings them back to
                        // about 1.04.
                        s *= 0.6;
                        break;
                    case Wave::Fm: {
                        // The index is in radians and Sine takes cycles, hence the division by 2
                        // pi. The modulator advances by dt as well, so bends and detune keep its
                        // ratio to the carrier.
                        s = Sine(ph + fm_index * Sine(mod_phase[u]) / (2 * kPi));
                        mod_phase[u] += dt * p.fm_ratio;
                        mod_phase[u] -= std::floor(mod_phase[u]);
                        break;
                    }
                    default:
                        break;
                }
                v += s;
                // The phase is summed and not worked out from t, so a change of pitch bends the
                // wave without a break.
                ph += dt;
                phase[u] = ph - std::floor(ph);
            }
            // Detuned copies add like unrelated signals, their level growing with the square root
            // of their number: four voices are divided by 2.
            v /= std::sqrt(static_cast<double>(voices));
        }
        if (p.cutoff > 0) {
            // New coefficients every 16 samples, about 0.36 ms, spare a tan() and an exp() on the
            // samples between. i = 0 qualifies, so they are set before the first Run.
            if (i % 16 == 0)
                filter.Set(p.cutoff + p.cutoff_env * std::exp(-t * 4.0 / p.decay), p.resonance);
            filter.Run(v);
            v = filter.low;
        }
        out[i] = static_cast<float>(v * env);
    }
    // The last few milliseconds always close to silence, so no note ends on a click.
    std::size_t tail = std::min<std::size_t>(n, 96);
    for (std::size_t i = 0; i < tail; ++i) out[n - 1 - i] *= static_cast<float>(i) / tail;
    float g = p.gain * velocity;
    for (auto& s : out) s *= g;
    AddMono(s0, out, p.pan, p.reverb, p.echo);
}

void Mix::Kick(double start, float velocity, float pan) {
    std::size_t n = ToFrame(0.8);
    std::vector<float> out(n);
    double ph = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        // The pitch drops from 166 Hz towards 46 Hz, which gives the thump. The 0.8 s buffer spans
        // about six decays of 0.13 s, so some 0.2% is left for FadeTail to close.
        double f = 46.0 + 120.0 * std::exp(-t / 0.028);
        ph += f / kRate;
        double v = std::sin(2 * kPi * ph) * std::exp(-t / 0.13);
        v += NextNoise() * 0.06 * std::exp(-t / 0.0015);
        out[i] = static_cast<float>(v * std::min(1.0, t / 0.0015) * 0.8 * velocity);
    }
    FadeTail(out);
    AddMono(ToFrame(start), out, pan, 0.03f, 0.0f);
}

void Mix::Snare(double start, float velocity, float pan) {
    std::size_t n = ToFrame(0.3);
    std::vector<float> out(n);
    Svf band, low;
    // The noise is banded around 2300 Hz and then loses its top. It decays in 65 ms against the
    // drum tone's 45 ms, so the hit ends on noise.
    band.Set(2300, 0.7);
    low.Set(7000, 0.7);
    double ph = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        ph += (180.0 + 40.0 * std::exp(-t / 0.01)) / kRate;
        band.Run(NextNoise());
        low.Run(band.band);
        double v = std::sin(2 * kPi * ph) * 0.45 * std::exp(-t / 0.045) +
                   low.low * 0.9 * std::exp(-t / 0.065);
        out[i] = static_cast<float>(v * std::min(1.0, t / 0.001) * 0.5 * velocity);
    }
    FadeTail(out);
    AddMono(ToFrame(start), out, pan, 0.15f, 0.0f);
}

void Mix::Hat(double start, float velocity, float pan, bool open) {
    double decay = open ? 0.11 : 0.017;
    // Six decays leave e^-6, about 0.25%, at the cut: some 0.1 s for a closed hat and 0.66 s for
    // an open one. A later closed hit does not choke an open one, as hits simply add.
    std::size_t n = ToFrame(decay * 6);
    std::vector<float> out(n);
    Svf high, low;
    high.Set(7500, 0.7);
    low.Set(10500, 0.7);
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        high.Run(NextNoise());
        low.Run(high.high);
        out[i] = static_cast<float>(low.low * std::exp(-t / decay) * std::min(1.0, t / 0.0007) *
                                    0.22 * velocity);
    }
    FadeTail(out);
    AddMono(ToFrame(start), out, pan, 0.08f, 0.0f);
}

void Mix::Shaker(double start, float velocity, float pan) {
    std::size_t n = ToFrame(0.12);
    std::vector<float> out(n);
    Svf band, low;
    band.Set(5500, 1.2);
    low.Set(8000, 0.7);
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        band.Run(NextNoise());
        low.Run(band.band);
        // A rise of 12 ms, against 1.5 ms or less in the other drums, makes a swish and not a
        // click.
        double env = std::min(1.0, t / 0.012) * std::exp(-t / 0.03);
        out[i] = static_cast<float>(low.low * env * 0.4 * velocity);
    }
    FadeTail(out);
    AddMono(ToFrame(start), out, pan, 0.1f, 0.0f);
}

void Mix::Rim(double start, float velocity, float pan) {
    std::size_t n = ToFrame(0.08);
    std::vector<float> out(n);
    Svf band;
    band.Set(3200, 3.0);
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        band.Run(NextNoise());
        // This pitch is constant, so time can go straight into the sine, where Kick and Tom must
        // sum their phase.
        double v = std::sin(2 * kPi * 1650 * t) * std::exp(-t / 0.006) * 0.6 +
                   band.band * std::exp(-t / 0.01);
        out[i] = static_cast<float>(v * std::min(1.0, t / 0.0005) * 0.35 * velocity);
    }
    FadeTail(out);
    AddMono(ToFrame(start), out, pan, 0.15f, 0.0f);
}

void Mix::Tom(double start, float velocity, float freq, float pan) {
    std::size_t n = ToFrame(1.2);
    std::vector<float> out(n);
    double ph = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        // The pitch starts half as high again and settles on `freq`: 110 Hz begins at 165 Hz.
        ph += freq * (1.0 + 0.5 * std::exp(-t / 0.03)) / kRate;
        double v =
            std::sin(2 * kPi * ph) * std::exp(-t / 0.2) + NextNoise() * 0.04 * std::exp(-t / 0.01);
        out[i] = static_cast<float>(v * std::min(1.0, t / 0.001) * 0.55 * velocity);
    }
    FadeTail(out);
    AddMono(ToFrame(start), out, pan, 0.2f, 0.0f);
}

void Mix::NoiseSweep(double start, double length, float from_hz, float to_hz, float q, float gain,
                     float pan, float reverb) {
    std::size_t n = ToFrame(length);
    std::vector<float> out(n);
    Svf band, low;
    for (std::size_t i = 0; i < n; ++i) {
        double x = static_cast<double>(i) / n;
        if (i % 16 == 0) {
            // The sweep moves by equal ratios, so octaves take equal time: from 200 to 3200 Hz it
            // passes 800 Hz halfway. Both ends must be above 0.
            double centre = from_hz * std::pow(to_hz / from_hz, x);
            band.Set(centre, q);
            low.Set(centre * 1.5, 0.7);
        }
        band.Run(NextNoise());
        // A low-pass after the band keeps the hiss from spreading to the top of the spectrum.
        low.Run(band.band);
        double env = std::pow(std::sin(kPi * x), 0.8);
        out[i] = static_cast<float>(low.low * 1.4 * env * gain);
    }
    FadeTail(out);
    AddMono(ToFrame(start), out, pan, reverb, 0.0f);
}

void Mix::SetEcho(double seconds, float feedback, float level) {
    // These values are just stored for Master, so the last call before it holds for the whole mix.
    // The level starts at 0, which keeps the echo off until this sets it.
    echo_time_ = seconds;
    echo_feedback_ = feedback;
    echo_level_ = level;
}

void Mix::SetReverb(float room, float damp, float level) {
    // The level starts at 0.25, so the room is heard even without this call; a level of 0 turns it
    // off.
    room_ = room;
    damp_ = damp;
    reverb_level_ = level;
}

void Mix::Master(const Level& level, float ceiling_db, double fade_in, double fade_out, bool mono) {
    // Works in place and would add the sends again on a second run, so call it once. The order
    // matters: effects and the mono fold change the level and so come before it is measured, and
    // the fades come after the limiter because they do not raise a peak.
    const std::size_t n = frames();
    // Echo: ping-pong between the sides, each repeat a little darker.
    if (echo_level_ > 0) {
        std::size_t d = std::max<std::size_t>(1, ToFrame(echo_time_));
        std::vector<float> dl(d, 0.0f), dr(d, 0.0f);
        float lpl = 0, lpr = 0;
        for (std::size_t i = 0, w = 0; i < n; ++i, w = (w + 1) % d) {
            // Reading before writing makes the delay d frames. The send enters the left line alone
            // and each line feeds the other, so a hit returns on the left after d frames, on the
            // right after 2d at `echo_feedback_` times the level, then on the left again.
            float out_l = dl[w], out_r = dr[w];
            lpl += 0.5f * (out_r - lpl);
            lpr += 0.5f * (out_l - lpr);
            dl[w] = echo_send_[i] + lpl * echo_feedback_;
            dr[w] = lpr * echo_feedback_;
            left[i] += out_l * echo_level_;
            right[i] += out_r * echo_level_;
        }
    }
    if (reverb_level_ > 0) {
        // Both rooms get the same mono send; the 23 extra samples per line on the right make the
        // stereo width. The input is scaled down because eight combs add up inside. A tail still
        // ringing at the end of the mix is cut there.
        Room rl(room_, damp_, 0), rr(room_, damp_, 23);
        for (std::size_t i = 0; i < n; ++i) {
            float in = reverb_send_[i] * 0.015f;
            left[i] += rl.Run(in) * reverb_level_ * 3.0f;
            right[i] += rr.Run(in) * reverb_level_ * 3.0f;
        }
    }
    if (mono) {
        for (std::size_t i = 0; i < n; ++i) left[i] = right[i] = 0.5f * (left[i] + right[i]);
    }
    // No DC: a gentle high-pass at about 20 Hz.
    for (auto* side : {&left, &right}) {
        double x1 = 0, y1 = 0;
        const double r = 1.0 - 2 * kPi * 20.0 / kRate;
        for (auto& s : *side) {
            // The output follows changes in the input, while a constant part leaks away through r,
            // about 0.997.
            double y = s - x1 + r * y1;
            x1 = s;
            y1 = y;
            s = static_cast<float>(y);
        }
    }
    // Level: the target loudness, but never more peak limiting than the level allows.
    double sum = 0, peak = 1e-9;
    for (std::size_t i = 0; i < n; ++i) {
        sum += 0.5 * (double(left[i]) * left[i] + double(right[i]) * right[i]);
        peak = std::max({peak, double(std::fabs(left[i])), double(std::fabs(right[i]))});
    }
    double rms = std::sqrt(sum / std::max<std::size_t>(1, n)) + 1e-12;
    double ceiling = std::pow(10.0, ceiling_db / 20.0);
    double gain = std::pow(10.0, level.rms_db / 20.0) / rms;
    // The smaller gain wins. With a target of -17, a limit of 5 and a ceiling of -1.8, a mix at
    // -30 dB RMS peaking at -8 wants +13 dB, but its peak may reach just +3.2, so it gets +11.2
    // and ends at -18.8 dB. The tiny starting values keep silence from dividing by zero.
    gain = std::min(gain, ceiling * std::pow(10.0, level.limit_db / 20.0) / peak);
    std::vector<float> need(n);
    for (std::size_t i = 0; i < n; ++i) {
        left[i] *= static_cast<float>(gain);
        right[i] *= static_cast<float>(gain);
        double a = std::max(std::fabs(left[i]), std::fabs(right[i]));
        need[i] = static_cast<float>(a > ceiling ? ceiling / a : 1.0);
    }
    // Look-ahead limiter: hold the smallest gain needed within 5 ms either side, average it
    // over +-2.5 ms (which never rises above what any sample needs) and recover slowly.
    const std::size_t hold = ToFrame(0.005), half = hold / 2;
    std::vector<float> held(n);
    std::deque<std::size_t> window;
    for (std::size_t i = 0, j = 0; i < n; ++i) {
        // The window holds indices whose needs rise from front to back, so the front is the
        // smallest within reach. A later, smaller need makes the larger ones before it useless,
        // and as an index enters once and leaves once the pass stays linear.
        while (j < n && j <= i + hold) {
            while (!window.empty() && need[window.back()] >= need[j]) window.pop_back();
            window.push_back(j++);
        }
        while (window.front() + hold < i) window.pop_front();
        held[i] = need[window.front()];
    }
    std::vector<double> prefix(n + 1, 0.0);
    for (std::size_t i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + held[i];
    std::vector<float> smooth(n);
    for (std::size_t c = 0; c < n; ++c) {
        // `half` must not exceed `hold`: then the held values averaged around c have all seen
        // need[c], and their mean cannot rise above it. At the edges the window shrinks and the
        // sum is divided by the true count.
        std::size_t lo = c >= half ? c - half : 0, hi = std::min(n - 1, c + half);
        smooth[c] = static_cast<float>((prefix[hi + 1] - prefix[lo]) / (hi - lo + 1));
    }
    const float recover = static_cast<float>(1.0 - std::exp(-1.0 / (0.08 * kRate)));
    float g = 1.0f;
    for (std::size_t i = 0; i < n; ++i) {
        // Gain falls at once with the smoothed curve, which has already begun its slope before the
        // peak, and climbs back with an 80 ms time constant: from 0.5 it is at about 0.82 after 80
        // ms. The clamp catches what rounding leaves over.
        g = std::min(smooth[i], g + (1.0f - g) * recover);
        float c = static_cast<float>(ceiling);
        left[i] = std::clamp(left[i] * g, -c, c);
        right[i] = std::clamp(right[i] * g, -c, c);
    }
    // Fades at both edges.
    std::size_t in = std::min(n, ToFrame(fade_in)), out = std::min(n, ToFrame(fade_out));
    for (std::size_t i = 0; i < in; ++i) {
        float f = static_cast<float>(0.5 - 0.5 * std::cos(kPi * i / in));
        left[i] *= f;
        right[i] *= f;
    }
    for (std::size_t i = 0; i < out; ++i) {
        float f = static_cast<float>(0.5 - 0.5 * std::cos(kPi * i / out));
        left[n - 1 - i] *= f;
        right[n - 1 - i] *= f;
    }
}

double Line(Mix& mix, const Song& song, const Patch& patch, double at, std::string_view text,
            float velocity, int transpose, double gate) {
    // `length` outlives the token, which is how a missing length repeats. "c5:1 e5:.5 r:.5 g4+b4:2
    // d5" starts its tokens at beats 0, 1, 1.5, 2 and 4, and d5 takes 2 beats again, so the line
    // returns 6. Bar strokes only separate tokens and are not checked against the metre.
    double beat = at, length = 1.0;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\n' || text[i] == '|')) ++i;
        if (i >= text.size()) break;
        std::size_t end = text.find_first_of(" \n|", i);
        if (end == std::string_view::npos) end = text.size();
        std::string_view token = text.substr(i, end - i);
        i = end;
        float accent = 1.0f;
        if (token.front() == '>') {
            accent = 1.25f;
            token.remove_prefix(1);
        }
        std::size_t colon = token.find(':');
        if (colon != std::string_view::npos) {
            // The length is cut off before the token is split at '+', so it holds for the whole
            // chord.
            length = std::atof(std::string(token.substr(colon + 1)).c_str());
            token = token.substr(0, colon);
        }
        std::size_t p = 0;
        while (p <= token.size()) {
            std::size_t plus = token.find('+', p);
            if (plus == std::string_view::npos) plus = token.size();
            // The rest test comes before the transposition, so a shifted rest stays silent. An
            // empty piece, as after a trailing '+', counts as a rest too.
            int midi = ParsePitch(token.substr(p, plus - p));
            if (midi >= 0)
                mix.Note(patch, song.Beat(beat), song.Beats(length * gate),
                         NoteHz(midi + transpose), velocity * accent);
            p = plus + 1;
        }
        beat += length;
    }
    return beat - at;
}

std::vector<int> ChordNotes(std::string_view symbol, int root_octave) {
    std::size_t i = 1;
    while (i < symbol.size() && (symbol[i] == '#' || symbol[i] == 'b')) ++i;
    // The accidentals go with the root and what follows is the quality: "Bbmaj7" in octave 4
    // splits into "Bb4", which is 70, and "maj7", giving 70, 74, 77 and 81. A quality not in the
    // list becomes a major triad.
    int root = ParsePitch(std::string(symbol.substr(0, i)) + std::to_string(root_octave));
    std::string_view q = symbol.substr(i);
    std::vector<int> steps;
    if (q == "m")
        steps = {0, 3, 7};
    else if (q == "m7")
        steps = {0, 3, 7, 10};
    else if (q == "maj7")
        steps = {0, 4, 7, 11};
    else if (q == "7")
        steps = {0, 4, 7, 10};
    else if (q == "sus4")
        steps = {0, 5, 7};
    else if (q == "sus2")
        steps = {0, 2, 7};
    else if (q == "dim")
        steps = {0, 3, 6};
    else if (q == "aug")
        steps = {0, 4, 8};
    else if (q == "6")
        steps = {0, 4, 7, 9};
    else if (q == "m6")
        steps = {0, 3, 7, 9};
    else if (q == "add9")
        steps = {0, 4, 7, 14};
    else if (q == "madd9")
        steps = {0, 3, 7, 14};
    else
        steps = {0, 4, 7};
    for (auto& s : steps) s += root;
    return steps;
}

void DrumLine(Mix& mix, const Song& song, Drum drum, double at, std::string_view steps, double step,
              float velocity, float pan) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // Characters other than 'x' and 'o' are silent but still take up their step, spaces
        // included.
        float v = steps[i] == 'x' ? velocity : steps[i] == 'o' ? velocity * 0.55f : 0.0f;
        if (v <= 0) continue;
        // Time comes from the index and not from a running sum, so long lines gather no rounding
        // drift: with a step of 0.5 at 120 bpm, the third character falls on beat 1, 0.5 s in.
        double t = song.Beat(at + i * step);
        switch (drum) {
            case Drum::Kick:
                mix.Kick(t, v, pan);
                break;
            case Drum::Snare:
                mix.Snare(t, v, pan);
                break;
            case Drum::Hat:
                mix.Hat(t, v, pan, false);
                break;
            case Drum::OpenHat:
                mix.Hat(t, v, pan, true);
                break;
            case Drum::Shaker:
                mix.Shaker(t, v, pan);
                break;
            case Drum::Rim:
                mix.Rim(t, v, pan);
                break;
            case Drum::TomHigh:
                mix.Tom(t, v, 190.0f, pan);
                break;
            case Drum::TomLow:
                mix.Tom(t, v, 110.0f, pan);
                break;
        }
    }
}

}  // namespace synth
