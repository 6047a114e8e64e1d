// The mixer behind the numbered sounds: every playing sound is added into the device's output
// at its own volume, resampled to the output rate. The device's audio thread calls Mix; the
// game's thread changes voices only under the device's audio lock.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// Asks for large pages under a music piece's samples, so that the decoder writing tens of
// megabytes takes a few hundred page faults instead of thousands.
void PrepareSampleMemory(void* at, std::size_t bytes);

// Leaves newly sized samples unset instead of zeroing them: every loader writes each sample it
// makes room for, and a piece's tens of megabytes are then touched once, by the decoder.
template <class T>
struct SampleAllocator {
    using value_type = T;
    SampleAllocator() = default;
    template <class U>
    SampleAllocator(const SampleAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        T* p = std::allocator<T>{}.allocate(n);
        PrepareSampleMemory(p, n * sizeof(T));
        return p;
    }
    void deallocate(T* p, std::size_t n) noexcept { std::allocator<T>{}.deallocate(p, n); }
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <class U>
    bool operator==(const SampleAllocator<U>&) const noexcept {
        return true;
    }
};
using Samples = std::vector<std::int16_t, SampleAllocator<std::int16_t>>;

struct SoundData {
    Samples samples;  // interleaved
    int channels = 1;
    int rate = 22050;
    std::size_t measured_samples = 0;  // the length of a piece measured but not decoded

    std::size_t SampleCount() const { return samples.empty() ? measured_samples : samples.size(); }
};

class Mixer {
  public:
    struct Voice {
        // Never changed once loaded, so a reload of the same bytes can share it.
        std::shared_ptr<const SoundData> data;
        double position = 0;  // in frames of the sound
        bool playing = false;
        int volume = 100;
        double gain = 1.0;
    };

    // Output format the device asked for; until then 44100 Hz stereo.
    void SetOutputFormat(int rate, int channels);
    // Adds every playing voice into out (frames x output channels), which it fills first.
    void Mix(std::int16_t* out, std::size_t frames);

    std::vector<Voice*>& voices() { return voices_; }
    int OutputChannels() const { return channels_; }

  private:
    std::vector<Voice*> voices_;
    std::vector<float> accumulator_;
    int rate_ = 44100;
    int channels_ = 2;
};

// The one mixer of the sound facility.
Mixer& TheMixer();

// 20 x log10(volume / 100) in hundredths of a decibel, taken down; volume limited to 0..100.
// Volume 0 has no level (silence): it gives INT32_MIN.
std::int32_t VolumeLevelHundredths(int volume);
// The amplitude factor a volume plays at: 10^(level / 20), 0 for volume 0.
double VolumeGain(int volume);
