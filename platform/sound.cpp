// The numbered sounds: each the mixer's voice (mixer.cpp) over samples from the loaders
// (sound_loading.cpp).
#include "platform/sound.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/device.h"
#include "platform/internal.h"
#include "platform/mixer.h"
#include "platform/sound_loading.h"
#include "platform/trace.h"

namespace {

// The bytes an Ogg Vorbis piece was decoded from, kept to tell a reload of the same piece.
using OggBytes = std::vector<std::uint8_t>;

struct LoadedSound {
    std::unique_ptr<Mixer::Voice> voice;
    std::shared_ptr<const OggBytes> ogg;  // null for a WAVE image or a measured piece
};

std::map<int, LoadedSound> sounds;
bool ogg_enabled = false;
bool output_open = false;

// Changes to voices happen under the device's audio lock, so the audio thread never sees a
// half-changed voice.
struct AudioLock {
    AudioLock() { CurrentDevice().LockAudio(); }
    ~AudioLock() { CurrentDevice().UnlockAudio(); }
};

void RebuildVoiceList() {
    auto& list = TheMixer().voices();
    list.clear();
    for (auto& [number, sound] : sounds) list.push_back(sound.voice.get());
}

}  // namespace

bool SoundState(int number, bool& playing, double& position, int& volume,
                std::size_t& sample_count) {
    auto it = sounds.find(number);
    if (it == sounds.end()) return false;
    const Mixer::Voice& voice = *it->second.voice;
    playing = voice.playing;
    position = voice.position;
    volume = voice.volume;
    sample_count = voice.data->SampleCount();
    return true;
}

std::shared_ptr<const SoundData> SoundSamples(int number) {
    auto it = sounds.find(number);
    return it == sounds.end() ? nullptr : it->second.voice->data;
}

namespace {

// The samples the bytes load to: kept from the sound the number holds when its bytes are
// exactly the same, else copied or decoded anew. Null when they do not load.
bool IsWaveImage(const std::uint8_t* bytes, std::size_t size) {
    return (size == 0 || size >= 8) && std::memcmp(bytes, "RIFF", 4) == 0;
}

std::shared_ptr<const SoundData> LoadedSamples(const std::uint8_t* bytes, std::size_t size,
                                               const LoadedSound* held,
                                               std::shared_ptr<const OggBytes>& ogg) {
    if (IsWaveImage(bytes, size)) return LoadWave(bytes, size, held ? held->voice->data : nullptr);
    auto sound = std::make_shared<SoundData>();
    if (!CurrentDevice().KeepsSamples()) return MeasureOgg(bytes, size, *sound) ? sound : nullptr;
    if (held && held->ogg && held->ogg->size() == size &&
        std::memcmp(held->ogg->data(), bytes, size) == 0) {
        ogg = held->ogg;
        return held->voice->data;
    }
    if (!DecodeOgg(bytes, size, *sound)) return nullptr;
    ogg = std::make_shared<const OggBytes>(bytes, bytes + size);
    return sound;
}

}  // namespace

void LoadSoundFromMemory(int number, const void* data, std::size_t size, int) {
    if (TraceOn()) Trace("sound load " + std::to_string(number));
    if (number < 0 || !data) return;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    const bool music = !IsWaveImage(bytes, size);
    if (music && !OggDecoderEnabled()) return;
    auto it = sounds.find(number);
    std::shared_ptr<const OggBytes> ogg;
    LoadedSound loaded;
    bool failed = false;
    try {
        std::shared_ptr<const SoundData> samples =
            LoadedSamples(bytes, size, it == sounds.end() ? nullptr : &it->second, ogg);
        failed = !samples;
        if (samples) {
            loaded = LoadedSound{std::make_unique<Mixer::Voice>(), std::move(ogg)};
            loaded.voice->data = std::move(samples);
        }
    } catch (const std::bad_alloc&) {
        failed = true;  // no memory for the sound
    }
    if (failed) {
        // The number keeps what it held. An effect is loaded again before every play, so only
        // a music piece is reported.
        if (music)
            std::fprintf(stderr,
                         "pelloran: music %d could not be loaded (out of memory or not a "
                         "whole Ogg Vorbis stream); it keeps the sound it had\n",
                         number);
        return;
    }
    LoadedSound replaced;
    {
        AudioLock lock;
        replaced = std::exchange(sounds[number], std::move(loaded));
        RebuildVoiceList();
    }
    // The old sound is freed here, outside the lock, so the audio thread never waits for it.
}

void SetSoundVolume(int number, int volume) {
    volume = std::clamp(volume, 0, 100);
    if (TraceOn()) Trace("sound volume " + std::to_string(number) + " " + std::to_string(volume));
    auto it = sounds.find(number);
    if (it == sounds.end()) return;
    AudioLock lock;
    it->second.voice->volume = volume;
    it->second.voice->gain = VolumeGain(volume);
}

void PlaySound(int number) {
    if (TraceOn()) Trace("sound play " + std::to_string(number));
    auto it = sounds.find(number);
    if (it == sounds.end()) return;
    AudioLock lock;
    it->second.voice->position = 0;
    it->second.voice->playing = true;
}

void StopSound(int number) {
    if (TraceOn()) Trace("sound stop " + std::to_string(number));
    auto it = sounds.find(number);
    if (it == sounds.end()) return;
    AudioLock lock;
    it->second.voice->position = 0;
    it->second.voice->playing = false;
}

void FreeAllSoundsNow() {
    std::map<int, LoadedSound> freed;
    {
        AudioLock lock;
        freed.swap(sounds);
        RebuildVoiceList();
    }
    if (output_open) CurrentDevice().CloseAudio();
    output_open = false;
}

void StartSoundOutput() {
    if (output_open) return;
    output_open = CurrentDevice().OpenAudio(TheMixer());
}

bool OggDecoderEnabled() {
    return ogg_enabled;
}
void SetOggDecoderEnabled(bool enabled) {
    ogg_enabled = enabled;
}
