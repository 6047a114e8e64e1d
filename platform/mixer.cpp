// The mixer: every playing voice added into the device's output at its gain, resampled to the
// output rate, and the volume scale.
#include "platform/mixer.h"

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

void PrepareSampleMemory(void* at, std::size_t bytes) {
    constexpr std::uintptr_t kLargePage = 2 << 20;
    if (bytes < 4 * kLargePage) return;
    const auto start = (reinterpret_cast<std::uintptr_t>(at) + kLargePage - 1) & ~(kLargePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(at) + bytes) & ~(kLargePage - 1);
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

Mixer& TheMixer() {
    static Mixer mixer;
    return mixer;
}

void Mixer::SetOutputFormat(int rate, int channels) {
    rate_ = rate > 0 ? rate : 44100;
    channels_ = channels > 0 ? channels : 2;
}

void Mixer::Mix(std::int16_t* out, std::size_t frames) {
    const std::size_t count = frames * static_cast<std::size_t>(channels_);
    accumulator_.assign(count, 0.0f);
    for (Voice* voice : voices_) {
        // A sound at volume 0 is silent but plays on: it keeps its place and ends on time.
        if (!voice->playing) continue;
        const SoundData& data = *voice->data;
        const std::size_t sound_frames =
            data.samples.size() / static_cast<std::size_t>(data.channels);
        const double step = static_cast<double>(data.rate) / rate_;
        const float gain = static_cast<float>(voice->gain);
        for (std::size_t f = 0; f < frames; ++f) {
            const std::size_t at = static_cast<std::size_t>(voice->position);
            if (at >= sound_frames) {
                voice->playing = false;
                voice->position = 0;
                break;
            }
            const std::int16_t* frame = &data.samples[at * data.channels];
            for (int c = 0; c < channels_; ++c) {
                const int source_channel = data.channels == 1 ? 0 : std::min(c, data.channels - 1);
                accumulator_[f * channels_ + c] += frame[source_channel] * gain;
            }
            voice->position += step;
        }
    }
    for (std::size_t i = 0; i < count; ++i)
        out[i] = static_cast<std::int16_t>(std::clamp(accumulator_[i], -32768.0f, 32767.0f));
}

std::int32_t VolumeLevelHundredths(int volume) {
    volume = std::clamp(volume, 0, 100);
    if (volume == 0) return std::numeric_limits<std::int32_t>::min();
    // The small lift keeps exact levels such as -20.00 dB from slipping a hundredth down.
    return static_cast<std::int32_t>(std::floor(2000.0 * std::log10(volume / 100.0) + 1e-9));
}

double VolumeGain(int volume) {
    const std::int32_t level = VolumeLevelHundredths(volume);
    if (level == std::numeric_limits<std::int32_t>::min()) return 0.0;
    return std::pow(10.0, level / 2000.0);
}
