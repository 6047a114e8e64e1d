// The samples of a loaded sound, as the loaders (sound_loading.h) make them and the mixer
// (mixer.h) plays them.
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
