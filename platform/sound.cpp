// The numbered sounds: each the mixer's voice (mixer.cpp) over samples from the loaders
// (sound_loading.cpp).
#include "platform/sound.h"

#include <link.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/device.h"
#include "platform/internal.h"
#include "platform/mixer.h"
#include "platform/screen.h"
#include "platform/sound_loading.h"
#include "platform/trace.h"

namespace {

// True when [at, at + size) lies in a read-only part of the program or one of its libraries
// (the embedded pieces do): those bytes never change while the program runs.
bool InReadOnlyImage(const std::uint8_t* at, std::size_t size) {
    struct Range {
        std::uintptr_t begin, end;
        bool found;
    } range{reinterpret_cast<std::uintptr_t>(at), reinterpret_cast<std::uintptr_t>(at) + size,
            false};
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            auto& r = *static_cast<Range*>(data);
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& segment = info->dlpi_phdr[i];
                if (segment.p_type != PT_LOAD || (segment.p_flags & PF_W)) continue;
                const std::uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
                if (r.begin >= begin && r.end <= begin + segment.p_memsz) r.found = true;
            }
            return r.found ? 1 : 0;
        },
        &range);
    return range.found;
}

// The bytes an Ogg Vorbis piece was decoded from, to tell a later load of the same piece: only
// pointed at where they cannot change (the embedded pieces), else copied.
class PieceBytes {
  public:
    PieceBytes(const std::uint8_t* data, std::size_t size) : size_(size) {
        if (InReadOnlyImage(data, size)) {
            at_ = data;
        } else {
            copy_.assign(data, data + size);
            at_ = copy_.data();
        }
    }
    const std::uint8_t* data() const { return at_; }
    std::size_t size() const { return size_; }
    bool Same(const std::uint8_t* data, std::size_t size) const {
        return size == size_ && (data == at_ || std::memcmp(data, at_, size) == 0);
    }

  private:
    const std::uint8_t* at_;
    std::size_t size_;
    std::vector<std::uint8_t> copy_;
};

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

// Music pieces decoded ahead of their load, one at a time on a thread of low priority, and
// kept until a load of the same bytes takes them.
class MusicAhead {
  public:
    ~MusicAhead() { Clear(); }

    // Queues the piece unless it is queued already; the oldest piece not taken goes when more
    // would wait than the game loads next.
    void Prepare(const std::uint8_t* data, std::size_t size, bool soon) {
        std::unique_lock lock(mutex_);
        if (Find(data, size) != pieces_.end()) return;
        auto piece = std::make_shared<Piece>();
        piece->bytes = std::make_shared<const PieceBytes>(data, size);
        piece->soon = soon;
        pieces_.push_back(std::move(piece));
        if (pieces_.size() > kMostWaiting && pieces_.front()->state != State::Decoding)
            pieces_.pop_front();
        if (running_) return;
        if (thread_.joinable()) thread_.join();  // it has left its loop already
        ShareHeapUnderAddressLimit();
        try {
            thread_ = std::thread([this] { DecodeQueued(); });
            running_ = true;
        } catch (const std::system_error&) {
            pieces_.clear();  // no thread to be had: each load decodes its piece itself
        }
    }

    // The samples decoded ahead from these bytes; null when they were not prepared or did not
    // decode. A decode at the game's own priority is waited for. One at low priority that is
    // not done within moments is given up instead, and the load decodes the piece itself: on a
    // busy machine the low priority could keep the load waiting for seconds.
    std::shared_ptr<const SoundData> Take(const std::uint8_t* data, std::size_t size,
                                          std::shared_ptr<const PieceBytes>& bytes) {
        std::unique_lock lock(mutex_);
        auto it = Find(data, size);
        if (it == pieces_.end()) return nullptr;
        const std::shared_ptr<Piece> piece = *it;
        const auto done = [&] { return piece->state == State::Done; };
        if (piece->state == State::Waiting && !piece->soon) {
            pieces_.erase(it);
            return nullptr;
        }
        if (!piece->soon && !changed_.wait_for(lock, kLowPriorityWait, done)) {
            // Not waited for either: the stop reaches the thread when it next runs.
            piece->stop = true;
            pieces_.erase(std::find(pieces_.begin(), pieces_.end(), piece));
            return nullptr;
        }
        changed_.wait(lock, done);
        it = std::find(pieces_.begin(), pieces_.end(), piece);
        if (it != pieces_.end()) pieces_.erase(it);
        if (!piece->samples) return nullptr;
        bytes = piece->bytes;
        return std::move(piece->samples);
    }

    // -1 when the bytes are not prepared, else, once their decode is done, 1 when it gave
    // samples and 0 when it failed.
    int Await(const std::uint8_t* data, std::size_t size) {
        std::unique_lock lock(mutex_);
        auto it = Find(data, size);
        if (it == pieces_.end()) return -1;
        const std::shared_ptr<Piece> piece = *it;
        changed_.wait(lock, [&] { return piece->state == State::Done; });
        return piece->samples ? 1 : 0;
    }

    // Drops every piece, with the one under way stopped.
    void Clear() {
        std::unique_lock lock(mutex_);
        std::erase_if(pieces_, [](const auto& piece) { return piece->state == State::Waiting; });
        for (const auto& piece : pieces_) piece->stop = true;
        changed_.wait(lock, [&] { return pieces_.empty() || !running_; });
        pieces_.clear();
        lock.unlock();
        if (thread_.joinable()) thread_.join();
    }

  private:
    enum class State { Waiting, Decoding, Done };
    struct Piece {
        std::shared_ptr<const PieceBytes> bytes;
        bool soon = false;  // loaded within moments: decoded at the game's own priority
        State state = State::Waiting;
        std::shared_ptr<const SoundData> samples;  // null until decoded, or when they failed
        std::atomic<bool> stop{false};             // its decode is given up
    };
    // The next stage's piece and the game over's.
    static constexpr std::size_t kMostWaiting = 2;
    // How long a load waits for a decode at low priority: about what the rest of a decode
    // that is nearly done takes.
    static constexpr std::chrono::milliseconds kLowPriorityWait{20};

    // The piece queued for these bytes, or the end.
    std::deque<std::shared_ptr<Piece>>::iterator Find(const std::uint8_t* data, std::size_t size) {
        return std::find_if(pieces_.begin(), pieces_.end(),
                            [&](const auto& piece) { return piece->bytes->Same(data, size); });
    }

    void DecodeQueued() {
        bool lowered = false;
        std::unique_lock lock(mutex_);
        for (;;) {
            const auto waiting = [](const auto& piece) { return piece->state == State::Waiting; };
            auto it = std::find_if(pieces_.begin(), pieces_.end(), [&](const auto& piece) {
                return waiting(piece) && piece->soon;
            });
            if (it == pieces_.end()) it = std::find_if(pieces_.begin(), pieces_.end(), waiting);
            if (it == pieces_.end()) break;
            const std::shared_ptr<Piece> piece = *it;
            if (!piece->soon && !lowered) {
                // The game's own thread and the sound output go first; the workers started for
                // a piece inherit the priority. (It cannot be raised again.)
                setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
                lowered = true;
            }
            piece->state = State::Decoding;
            lock.unlock();
            std::shared_ptr<SoundData> sound;
            try {
                sound = std::make_shared<SoundData>();
                if (!DecodeOgg(piece->bytes->data(), piece->bytes->size(), *sound, 64000000, 0,
                               &piece->stop))
                    sound.reset();
            } catch (const std::bad_alloc&) {
                sound.reset();
            }
            lock.lock();
            piece->samples = std::move(sound);
            piece->state = State::Done;
            changed_.notify_all();
        }
        running_ = false;
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::shared_ptr<Piece>> pieces_;
    std::thread thread_;
    bool running_ = false;
};

MusicAhead& Ahead() {
    static MusicAhead ahead;
    return ahead;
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
    return Ahead().Await(static_cast<const std::uint8_t*>(data), size);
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
    if (auto ahead = Ahead().Take(bytes, size, ogg)) return ahead;
    if (!DecodeOgg(bytes, size, *sound)) return nullptr;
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
    Ahead().Prepare(bytes, size, soon);
}

void FreeAllSoundsNow() {
    Ahead().Clear();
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
