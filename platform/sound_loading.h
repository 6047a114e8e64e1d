// The loaders behind the numbered sounds (sound.h): RIFF WAVE images copied, Ogg Vorbis streams
// decoded whole from memory into the samples the mixer plays.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/sound_data.h"

// The WAVE images taken: 1 to 8 channels at 1 to 384000 frames a second.
inline constexpr std::uint32_t kMostWaveRate = 384000;
inline constexpr std::uint16_t kMostWaveChannels = 8;
// Parses a RIFF WAVE image of PCM samples. False, with out untouched, on anything malformed.
bool ParseWave(const std::uint8_t* data, std::size_t size, SoundData& out);
// The samples of the WAVE image at data (size 0: as long as its header says, else at most size
// bytes): held itself when it holds exactly those samples, else a new copy; null when the
// image is malformed.
std::shared_ptr<const SoundData> LoadWave(const std::uint8_t* data, std::size_t size,
                                          const std::shared_ptr<const SoundData>& held);

// The first allocation of a new thread has the C library set up a heap of its own for it,
// which reserves 64 MiB of address space for the rest of the process's life (a thread that
// comes later takes it over). Under an address-space limit that is room a music piece needs,
// so from then on every thread allocates from the main heap; without a limit each keeps its
// own, so that the decoders on every core do not wait on one another. Called before the sound
// facility starts a thread (the decoders, the decode ahead, the sound output); true once the
// threads share one heap.
bool ShareHeapUnderAddressLimit();

// Decodes a whole Ogg Vorbis stream of exactly size bytes, at most max_bytes of samples, with
// the same samples as one pass from start to end. A seekable single-link stream is cut into
// ranges decoded side by side by up to `workers` threads (0: one per core, at most 16), all
// joined before it returns. False, soon, once stop (when given) is set.
bool DecodeOgg(const std::uint8_t* data, std::size_t size, SoundData& out,
               std::size_t max_bytes = 64000000, unsigned workers = 0,
               const std::atomic<bool>* stop = nullptr);

// Checks an Ogg Vorbis stream as DecodeOgg would take it and measures its length, without
// keeping any samples.
bool MeasureOgg(const std::uint8_t* data, std::size_t size, SoundData& out,
                std::size_t max_bytes = 64000000);
