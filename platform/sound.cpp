// The numbered sounds: each the mixer's voice (mixer.cpp) over samples from the loaders
// (sound_loading.cpp), or decoded ahead of its load (music_ahead.cpp).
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
#include "platform/music_ahead.h"
#include "platform/screen.h"
#include "platform/sound_loading.h"
#include "platform/trace.h"

namespace {

// A number's voice stays with it across loads: a load is one more request to the voice, which
// the mixer applies at the output frame it belongs to.
struct LoadedSound {
    std::unique_ptr<Mixer::Voice> voice;
    std::shared_ptr<const SoundData> data;  // the samples the last load gave
    std::shared_ptr<const PieceBytes> ogg;  // null for a WAVE image or a measured piece
    int volume = 100;
};

std::map<int, LoadedSound> sounds;
bool ogg_enabled = false;
bool output_open = false;

// Changes to voices happen under the device's audio lock, so the audio thread never sees a
// half-changed voice. The samples the mixer lets go of are freed after the lock, on this thread.
class AudioLock {
  public:
    AudioLock() { CurrentDevice().LockAudio(); }
    ~AudioLock() {
        TheMixer().Collect(freed_);
        CurrentDevice().UnlockAudio();
    }

  private:
    // Destroyed after the destructor's body, so after the unlock.
    std::vector<std::shared_ptr<const SoundData>> freed_;
};

// The game's time of the frame in progress, in output frames.
std::int64_t GameTime() {
    return static_cast<std::int64_t>(FrameCount()) * TheMixer().OutputRate() / 60;
}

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
    // A request the mixer has not reached yet counts as done: a play stands at the start.
    playing = voice.pending > 0 ? voice.pending_playing : voice.playing;
    position = voice.pending > 0 ? 0 : voice.position;
    volume = it->second.volume;
    sample_count = it->second.data->SampleCount();
    return true;
}

int AwaitPreparedMusic(const void* data, std::size_t size) {
    return AwaitMusicAhead(static_cast<const std::uint8_t*>(data), size);
}

std::shared_ptr<const SoundData> SoundSamples(int number) {
    auto it = sounds.find(number);
    return it == sounds.end() ? nullptr : it->second.data;
}

namespace {

bool IsWaveImage(const std::uint8_t* bytes, std::size_t size) {
    return (size == 0 || size >= 8) && std::memcmp(bytes, "RIFF", 4) == 0;
}

// The samples the bytes load to: kept from the sound the number holds when its bytes are
// exactly the same, else copied or decoded anew. Null when they do not load.

std::shared_ptr<const SoundData> LoadedSamples(const std::uint8_t* bytes, std::size_t size,
                                               const LoadedSound* held,
                                               std::shared_ptr<const PieceBytes>& ogg) {
    if (IsWaveImage(bytes, size)) return LoadWave(bytes, size, held ? held->data : nullptr);
    auto sound = std::make_shared<SoundData>();
    if (!CurrentDevice().KeepsSamples()) return MeasureOgg(bytes, size, *sound) ? sound : nullptr;
    if (held && held->ogg && held->ogg->Same(bytes, size)) {
        ogg = held->ogg;
        return held->data;
    }
    // Decoded ahead; one that failed there is tried again here.
    if (auto ahead = TakeMusicAhead(bytes, size, ogg)) return ahead;
    // A decode ahead given up just now may still hold the room its samples take: once it has
    // let go of it, the load tries again.
    if (!DecodeOgg(bytes, size, *sound) &&
        (!AwaitGivenUpMusicAhead() || !DecodeOgg(bytes, size, *sound)))
        return nullptr;
    ogg = std::make_shared<const PieceBytes>(bytes, size);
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
    std::shared_ptr<const PieceBytes> ogg;
    std::shared_ptr<const SoundData> samples;
    std::unique_ptr<Mixer::Voice> new_voice;
    bool failed = false;
    try {
        samples = LoadedSamples(bytes, size, it == sounds.end() ? nullptr : &it->second, ogg);
        failed = !samples;
        if (samples && it == sounds.end()) new_voice = std::make_unique<Mixer::Voice>();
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
        LoadedSound& sound = sounds[number];
        if (new_voice) {
            sound.voice = std::move(new_voice);
            RebuildVoiceList();
        }
        replaced.data = std::exchange(sound.data, samples);
        replaced.ogg = std::exchange(sound.ogg, std::move(ogg));
        sound.volume = 100;
        TheMixer().Load(*sound.voice, std::move(samples), GameTime());
    }
    // The old sound is freed here, outside the lock, so the audio thread never waits for it.
}

void SetSoundVolume(int number, int volume) {
    volume = std::clamp(volume, 0, 100);
    if (TraceOn()) Trace("sound volume " + std::to_string(number) + " " + std::to_string(volume));
    auto it = sounds.find(number);
    if (it == sounds.end()) return;
    AudioLock lock;
    it->second.volume = volume;
    TheMixer().SetGain(*it->second.voice, VolumeGain(volume), GameTime());
}

void PlaySound(int number) {
    if (TraceOn()) Trace("sound play " + std::to_string(number));
    auto it = sounds.find(number);
    if (it == sounds.end()) return;
    AudioLock lock;
    TheMixer().Play(*it->second.voice, GameTime());
}

void StopSound(int number) {
    if (TraceOn()) Trace("sound stop " + std::to_string(number));
    auto it = sounds.find(number);
    if (it == sounds.end()) return;
    AudioLock lock;
    TheMixer().Stop(*it->second.voice, GameTime());
}

void PrepareMusic(const void* data, std::size_t size, bool soon) {
    // Nothing is decoded where nothing will be heard.
    if (!data || size == 0 || !CurrentDevice().KeepsSamples()) return;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (IsWaveImage(bytes, size)) return;
    for (const auto& [number, sound] : sounds)
        if (sound.ogg && sound.ogg->Same(bytes, size)) return;
    QueueMusicAhead(bytes, size, soon);
}

void FreeAllSoundsNow() {
    ClearMusicAhead();
    std::map<int, LoadedSound> freed;
    std::vector<std::shared_ptr<const SoundData>> samples;
    {
        AudioLock lock;
        TheMixer().Clear(samples);
        freed.swap(sounds);
    }
    if (output_open) CurrentDevice().CloseAudio();
    output_open = false;
}

void StartSoundOutput() {
    if (output_open) return;
    ShareHeapUnderAddressLimit();  // the device's thread mixes
    output_open = CurrentDevice().OpenAudio(TheMixer());
}

bool OggDecoderEnabled() {
    return ogg_enabled;
}
void SetOggDecoderEnabled(bool enabled) {
    ogg_enabled = enabled;
}
