// Numbered sounds, the mixer that plays them, and the two loaders: RIFF WAVE copied, Ogg
// Vorbis decoded whole from memory.
#include "platform/sound.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>

#include "platform/device.h"
#include "platform/internal.h"
#include "platform/mixer.h"
#include "platform/trace.h"

namespace {

std::map<int, std::unique_ptr<Mixer::Voice>> sounds;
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
    for (auto& [number, voice] : sounds) list.push_back(voice.get());
}

std::uint32_t Read32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Read16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

struct MemoryStream {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position;
};

std::size_t ReadMemory(void* out, std::size_t size, std::size_t count, void* source) {
    auto* stream = static_cast<MemoryStream*>(source);
    if (size == 0) return 0;
    const std::size_t left = stream->size - stream->position;
    const std::size_t items = std::min(count, left / size);
    std::memcpy(out, stream->data + stream->position, items * size);
    stream->position += items * size;
    return items;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* stream = static_cast<MemoryStream*>(source);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(stream->position);
    if (whence == SEEK_END) base = static_cast<ogg_int64_t>(stream->size);
    const ogg_int64_t target = base + offset;
    if (target < 0 || target > static_cast<ogg_int64_t>(stream->size)) return -1;
    stream->position = static_cast<std::size_t>(target);
    return 0;
}

long TellMemory(void* source) {
    return static_cast<long>(static_cast<MemoryStream*>(source)->position);
}

}  // namespace

// ---- the mixer ----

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
        const SoundData& data = voice->data;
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

bool ParseWave(const std::uint8_t* data, std::size_t size, SoundData& out) {
    if (!data || size < 12 || std::memcmp(data, "RIFF", 4) != 0 ||
        std::memcmp(data + 8, "WAVE", 4) != 0)
        return false;
    // The format chunk must follow the header directly.
    if (size < 20 || std::memcmp(data + 12, "fmt ", 4) != 0) return false;
    const std::uint32_t format_size = Read32(data + 16);
    if (format_size < 16 || format_size > size - 20) return false;
    const std::uint8_t* format = data + 20;
    const std::uint16_t tag = Read16(format);
    const std::uint16_t channels = Read16(format + 2);
    const std::uint32_t rate = Read32(format + 4);
    const std::uint16_t bits = Read16(format + 14);
    // The mixer steps through a sound in frames of its rate, kept as an int: a rate beyond
    // any real recording's is refused, as are more channels than a surround file has.
    if (tag != 1 || channels < 1 || channels > kMostWaveChannels || rate < 1 ||
        rate > kMostWaveRate || (bits != 16 && bits != 8))
        return false;
    // Step from chunk to chunk (padded to even sizes) until the samples.
    std::size_t at = 20 + format_size + (format_size & 1);
    while (at + 8 <= size) {
        const std::uint32_t chunk_size = Read32(data + at + 4);
        if (std::memcmp(data + at, "data", 4) == 0) {
            if (chunk_size > size - at - 8) return false;  // truncated samples
            const std::uint8_t* samples = data + at + 8;
            SoundData sound;
            sound.channels = channels;
            sound.rate = static_cast<int>(rate);
            if (bits == 16) {
                sound.samples.resize(chunk_size / 2);
                for (std::size_t i = 0; i < sound.samples.size(); ++i)
                    sound.samples[i] = static_cast<std::int16_t>(Read16(samples + 2 * i));
            } else {
                sound.samples.resize(chunk_size);
                for (std::size_t i = 0; i < chunk_size; ++i)
                    sound.samples[i] = static_cast<std::int16_t>((samples[i] - 128) << 8);
            }
            sound.samples.resize(sound.samples.size() - sound.samples.size() % channels);
            out = std::move(sound);
            return true;
        }
        const std::size_t advance = static_cast<std::size_t>(chunk_size) + (chunk_size & 1);
        if (advance > size - at - 8) return false;
        at += 8 + advance;
    }
    return false;
}

namespace {

// Opens the stream over the bytes in memory and takes its channel count and rate; false (and
// nothing left open) when it is no usable Ogg Vorbis stream.
bool OpenOgg(MemoryStream& stream, OggVorbis_File& file, SoundData& sound) {
    if (!stream.data || stream.size == 0) return false;
    ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
    if (ov_open_callbacks(&stream, &file, nullptr, 0, callbacks) != 0) return false;
    const vorbis_info* info = ov_info(&file, -1);
    if (!info || info->channels < 1 || info->rate <= 0) {
        ov_clear(&file);
        return false;
    }
    sound.channels = info->channels;
    sound.rate = static_cast<int>(info->rate);
    return true;
}

}  // namespace

bool DecodeOgg(const std::uint8_t* data, std::size_t size, SoundData& out, std::size_t max_bytes) {
    MemoryStream stream{data, size, 0};
    OggVorbis_File file;
    SoundData sound;
    if (!OpenOgg(stream, file, sound)) return false;
    std::vector<char> bytes;
    char buffer[16384];
    int section = 0;
    bool failed = false;
    while (bytes.size() < max_bytes) {
        const int want =
            static_cast<int>(std::min<std::size_t>(sizeof buffer, max_bytes - bytes.size()));
        constexpr int kBigEndian = std::endian::native == std::endian::big ? 1 : 0;
        const long got = ov_read(&file, buffer, want, kBigEndian, 2, 1, &section);
        if (got == 0) break;
        if (got == OV_HOLE) continue;
        if (got < 0) {
            failed = true;
            break;
        }
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    ov_clear(&file);
    if (failed || bytes.empty()) return false;
    const std::size_t frame_bytes = 2 * static_cast<std::size_t>(sound.channels);
    bytes.resize(bytes.size() - bytes.size() % frame_bytes);
    sound.samples.resize(bytes.size() / 2);
    std::memcpy(sound.samples.data(), bytes.data(), bytes.size());
    out = std::move(sound);
    return true;
}

bool MeasureOgg(const std::uint8_t* data, std::size_t size, SoundData& out, std::size_t max_bytes) {
    MemoryStream stream{data, size, 0};
    OggVorbis_File file;
    SoundData sound;
    if (!OpenOgg(stream, file, sound)) return false;
    const ogg_int64_t frames = ov_pcm_total(&file, -1);
    if (frames <= 0) {
        ov_clear(&file);
        return false;
    }
    const std::size_t frame_bytes = 2 * static_cast<std::size_t>(sound.channels);
    const std::size_t kept_frames =
        std::min(static_cast<std::size_t>(frames), max_bytes / frame_bytes);
    sound.measured_samples = kept_frames * static_cast<std::size_t>(sound.channels);
    ov_clear(&file);
    out = std::move(sound);
    return true;
}

bool SoundState(int number, bool& playing, double& position, int& volume,
                std::size_t& sample_count) {
    auto it = sounds.find(number);
    if (it == sounds.end()) return false;
    playing = it->second->playing;
    position = it->second->position;
    volume = it->second->volume;
    sample_count = it->second->data.SampleCount();
    return true;
}

// ---- the numbered sounds ----

void LoadSoundFromMemory(int number, const void* data, std::size_t size, int) {
    if (TraceOn()) Trace("sound load " + std::to_string(number));
    if (number < 0 || !data) return;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    SoundData sound;
    bool loaded = false;
    if ((size == 0 || size >= 8) && std::memcmp(bytes, "RIFF", 4) == 0) {
        // The image says how long it is; the header's size covers the rest.
        std::size_t image_size = static_cast<std::size_t>(Read32(bytes + 4)) + 8;
        // A caller that knows the length bounds the image too, so a lying header cannot make
        // the parser read past the bytes.
        if (size > 0) image_size = std::min(image_size, size);
        loaded = ParseWave(bytes, image_size, sound);
    } else if (OggDecoderEnabled()) {
        loaded = CurrentDevice().KeepsSamples() ? DecodeOgg(bytes, size, sound)
                                                : MeasureOgg(bytes, size, sound);
    }
    if (!loaded) return;
    auto voice = std::make_unique<Mixer::Voice>();
    voice->data = std::move(sound);
    AudioLock lock;
    sounds[number] = std::move(voice);
    RebuildVoiceList();
}

void SetSoundVolume(int number, int volume) {
    volume = std::clamp(volume, 0, 100);
    if (TraceOn()) Trace("sound volume " + std::to_string(number) + " " + std::to_string(volume));
    auto it = sounds.find(number);
    if (it == sounds.end()) return;
    AudioLock lock;
    it->second->volume = volume;
    it->second->gain = VolumeGain(volume);
}

void PlaySound(int number) {
    if (TraceOn()) Trace("sound play " + std::to_string(number));
    auto it = sounds.find(number);
    if (it == sounds.end()) return;
    AudioLock lock;
    it->second->position = 0;
    it->second->playing = true;
}

void StopSound(int number) {
    if (TraceOn()) Trace("sound stop " + std::to_string(number));
    auto it = sounds.find(number);
    if (it == sounds.end()) return;
    AudioLock lock;
    it->second->position = 0;
    it->second->playing = false;
}

void FreeAllSoundsNow() {
    {
        AudioLock lock;
        sounds.clear();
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
