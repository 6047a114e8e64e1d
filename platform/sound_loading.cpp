// The loaders: RIFF WAVE images copied, Ogg Vorbis streams decoded whole from memory, on
// several cores at once.
#include "platform/sound_loading.h"

#include <malloc.h>
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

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
    // Set when the decoder had no memory for the bytes it asked for: whatever it decoded then
    // is not the stream.
    bool starved = false;
};

std::size_t ReadMemory(void* out, std::size_t size, std::size_t count, void* source) {
    auto* stream = static_cast<MemoryStream*>(source);
    if (size == 0) return 0;
    if (!out) {
        // libvorbisfile passes the buffer it could not allocate; with errno set it reports a
        // read error instead of the end of the stream.
        stream->starved = true;
        errno = ENOMEM;
        return 0;
    }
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

// Where a WAVE image keeps its samples, and in what format.
struct WaveSamples {
    const std::uint8_t* at = nullptr;
    std::size_t count = 0;  // samples, whole frames only
    int channels = 1;
    int rate = 0;
    int bits = 16;
};

bool FindWaveSamples(const std::uint8_t* data, std::size_t size, WaveSamples& found) {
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
            found.at = data + at + 8;
            found.count = bits == 16 ? chunk_size / 2 : chunk_size;
            found.count -= found.count % channels;
            found.channels = channels;
            found.rate = static_cast<int>(rate);
            found.bits = bits;
            return true;
        }
        const std::size_t advance = static_cast<std::size_t>(chunk_size) + (chunk_size & 1);
        if (advance > size - at - 8) return false;
        at += 8 + advance;
    }
    return false;
}

std::int16_t WaveSample(const WaveSamples& wave, std::size_t i) {
    if (wave.bits == 16) return static_cast<std::int16_t>(Read16(wave.at + 2 * i));
    return static_cast<std::int16_t>((wave.at[i] - 128) << 8);
}

// Little-endian 16-bit samples are already what the mixer plays.
bool StoredAsPlayed(const WaveSamples& wave) {
    return wave.bits == 16 && std::endian::native == std::endian::little;
}

void CopyWaveSamples(const WaveSamples& wave, SoundData& sound) {
    sound.channels = wave.channels;
    sound.rate = wave.rate;
    sound.samples.resize(wave.count);
    if (wave.count == 0) return;  // a data chunk shorter than one frame holds no sample
    if (StoredAsPlayed(wave)) {
        std::memcpy(sound.samples.data(), wave.at, 2 * wave.count);
        return;
    }
    for (std::size_t i = 0; i < wave.count; ++i) sound.samples[i] = WaveSample(wave, i);
}

// True when the image holds exactly the samples already loaded, so they can be kept.
bool SameWaveSamples(const WaveSamples& wave, const SoundData& held) {
    if (held.channels != wave.channels || held.rate != wave.rate ||
        held.samples.size() != wave.count)
        return false;
    if (wave.count == 0) return true;
    if (StoredAsPlayed(wave)) return std::memcmp(held.samples.data(), wave.at, 2 * wave.count) == 0;
    for (std::size_t i = 0; i < wave.count; ++i)
        if (held.samples[i] != WaveSample(wave, i)) return false;
    return true;
}

}  // namespace

bool ParseWave(const std::uint8_t* data, std::size_t size, SoundData& out) {
    WaveSamples wave;
    if (!FindWaveSamples(data, size, wave)) return false;
    SoundData sound;
    CopyWaveSamples(wave, sound);
    out = std::move(sound);
    return true;
}

std::shared_ptr<const SoundData> LoadWave(const std::uint8_t* data, std::size_t size,
                                          const std::shared_ptr<const SoundData>& held) {
    // The image says how long it is; the header's size covers the rest.
    std::size_t image_size = static_cast<std::size_t>(Read32(data + 4)) + 8;
    // A caller that knows the length bounds the image too, so a lying header cannot make the
    // parser read past the bytes.
    if (size > 0) image_size = std::min(image_size, size);
    WaveSamples wave;
    if (!FindWaveSamples(data, image_size, wave)) return nullptr;
    if (held && SameWaveSamples(wave, *held)) return held;
    auto sound = std::make_shared<SoundData>();
    CopyWaveSamples(wave, *sound);
    return sound;
}

namespace {

constexpr int kBigEndian = std::endian::native == std::endian::big ? 1 : 0;
// libvorbis leaves some of its own allocations unchecked, so a decoder is opened, or set going,
// only where the memory it will take can be had: the room is taken as a reservation and given
// back at once. One decoder's tables and buffers take a few hundred kilobytes.
constexpr std::size_t kDecoderRoom = 4 << 20;

bool RoomFor(std::size_t bytes) {
    void* at = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (at == MAP_FAILED) return false;
    munmap(at, bytes);
    return true;
}

// What one more worker thread takes besides its decoder: its stack, and the heap the C library
// may reserve for a new thread's allocations (64 MiB on 64-bit systems) unless the threads
// share one.
std::size_t WorkerRoom() {
    static const std::size_t stack = [] {
        std::size_t size = 8 << 20;
        pthread_attr_t attributes;
        if (pthread_getattr_default_np(&attributes) == 0) {
            pthread_attr_getstacksize(&attributes, &size);
            pthread_attr_destroy(&attributes);
        }
        return size;
    }();
    const std::size_t heap = ShareHeapUnderAddressLimit() ? 0 : std::size_t{64} << 20;
    return stack + heap + kDecoderRoom;
}

// A range shorter than about a second and a half costs more to open and seek than it saves.
constexpr std::size_t kFramesPerRange = 65536;

// One reader of an Ogg Vorbis stream in memory: its own place in the bytes and its own decoder.
struct OggReader {
    MemoryStream stream;
    OggVorbis_File file;
    bool open = false;
    int channels = 0;
    int rate = 0;

    OggReader(const std::uint8_t* data, std::size_t size) : stream{data, size, 0} {}
    OggReader(const OggReader&) = delete;
    OggReader& operator=(const OggReader&) = delete;
    ~OggReader() { Close(); }

    void Close() {
        if (open) ov_clear(&file);
        open = false;
    }

    // Takes the stream's channel count and rate; false when it is no usable Ogg Vorbis stream.
    bool Open() {
        if (!stream.data || stream.size == 0 || !RoomFor(kDecoderRoom)) return false;
        ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
        if (ov_open_callbacks(&stream, &file, nullptr, 0, callbacks) != 0) return false;
        open = true;
        if (stream.starved) return false;
        const vorbis_info* info = ov_info(&file, -1);
        if (!info || info->channels < 1 || info->rate <= 0) return false;
        channels = info->channels;
        rate = static_cast<int>(info->rate);
        return true;
    }

    // The length in frames where the stream can tell it (seekable, one link), else 0.
    std::size_t KnownFrames() {
        if (!ov_seekable(&file) || ov_streams(&file) != 1) return 0;
        const ogg_int64_t frames = ov_pcm_total(&file, -1);
        return frames > 0 ? static_cast<std::size_t>(frames) : 0;
    }

    // Decodes up to `frames` frames into out from where the reader stands; false on a hole or a
    // decoding error, or when the stream ends short of them.
    bool ReadExactly(std::int16_t* out, std::size_t frames) {
        const std::size_t frame_bytes = 2 * static_cast<std::size_t>(channels);
        auto* to = reinterpret_cast<char*>(out);
        std::size_t left = frames * frame_bytes;
        while (left > 0) {
            const int want = static_cast<int>(std::min<std::size_t>(left, 1 << 20));
            int section = 0;
            const long got = ov_read(&file, to, want, kBigEndian, 2, 1, &section);
            if (got <= 0) return false;
            to += got;
            left -= static_cast<std::size_t>(got);
        }
        return true;
    }

    // True when nothing more would come out of the stream.
    bool AtEnd() {
        char probe[4096];
        int section = 0;
        return ov_read(&file, probe, sizeof probe, kBigEndian, 2, 1, &section) == 0;
    }
};

bool Stopped(const std::atomic<bool>* stop) {
    return stop && stop->load(std::memory_order_relaxed);
}

// One pass from start to end, straight into the samples: sized once from the stream's length
// where it is known, grown only for a stream that cannot tell it. Holes are stepped over.

bool DecodeInOnePass(OggReader& reader, std::size_t known_frames, std::size_t limit_frames,
                     Samples& samples, const std::atomic<bool>* stop) {
    const std::size_t channels = static_cast<std::size_t>(reader.channels);
    const std::size_t limit = limit_frames * channels;
    samples.resize(std::min(known_frames, limit_frames) * channels);
    if (!RoomFor(kDecoderRoom)) return false;
    std::size_t written = 0;
    char probe[16384];
    while (written < limit) {
        if (Stopped(stop)) return false;
        // Once the samples are full, a small probe finds the end without growing them.
        const bool full = written == samples.size();
        char* to = full ? probe : reinterpret_cast<char*>(samples.data() + written);
        const std::size_t room = full ? sizeof probe / 2 : samples.size() - written;
        const int want =
            static_cast<int>(2 * std::min({room, limit - written, std::size_t{1} << 19}));
        int section = 0;
        const long got = ov_read(&reader.file, to, want, kBigEndian, 2, 1, &section);
        if (got == 0) break;
        if (got == OV_HOLE) continue;
        if (got < 0) return false;
        const std::size_t count = static_cast<std::size_t>(got) / 2;
        if (full) {
            if (written + count > samples.capacity()) {
                samples.reserve(std::max(2 * samples.capacity(), written + count));
                if (!RoomFor(kDecoderRoom)) return false;
            }
            samples.resize(written + count);
            std::memcpy(samples.data() + written, probe, 2 * count);
        }
        written += count;
    }
    written -= written % channels;
    if (written == 0 || reader.stream.starved) return false;
    samples.resize(written);
    if (samples.capacity() != written) samples.shrink_to_fit();
    return true;
}

// Cuts the known frames into a few ranges per worker; each worker opens its own reader over the
// same bytes and takes the next range left, seeks to it (unless it stands there already) and
// decodes it into its place in the samples, so that a worker slowed by a busy core takes fewer.
// The calling thread is one of the workers. False when any range did not come out exactly as
// one pass would give it (a hole, an error, a seek or a length that disagrees with the stream).
bool DecodeInRanges(const std::uint8_t* data, std::size_t size, OggReader& first,
                    std::size_t frames, bool whole, unsigned workers, Samples& samples,
                    const std::atomic<bool>* stop) {
    const std::size_t channels = static_cast<std::size_t>(first.channels);
    samples.resize(frames * channels);
    // As many workers as there is room for; this thread alone needs only its decoder's.
    while (workers > 1 && !RoomFor((workers - 1) * WorkerRoom() + kDecoderRoom)) workers /= 2;
    if (workers == 1 && !RoomFor(kDecoderRoom)) return false;
    const std::size_t ranges = std::min<std::size_t>(4 * workers, frames / kFramesPerRange);
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    auto decode_ranges = [&](OggReader& reader) {
        for (std::size_t k; !failed && !Stopped(stop) && (k = next++) < ranges;) {
            const auto begin = static_cast<ogg_int64_t>(frames * k / ranges);
            const auto end = static_cast<ogg_int64_t>(frames * (k + 1) / ranges);
            const bool ok =
                (ov_pcm_tell(&reader.file) == begin ||
                 (ov_pcm_seek(&reader.file, begin) == 0 && ov_pcm_tell(&reader.file) == begin)) &&
                reader.ReadExactly(samples.data() + begin * channels,
                                   static_cast<std::size_t>(end - begin)) &&
                ov_pcm_tell(&reader.file) == end && (k + 1 < ranges || !whole || reader.AtEnd()) &&
                !reader.stream.starved;
            if (!ok) failed = true;
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(workers - 1);
    try {
        for (unsigned w = 1; w < workers; ++w)
            threads.emplace_back([&] {
                // The first reader opened these bytes, so this one fails only for want of
                // memory: the others take its share.
                OggReader reader(data, size);
                if (reader.Open()) decode_ranges(reader);
            });
    } catch (const std::system_error&) {
        // No more threads to be had: the ones running and this one share the ranges.
    } catch (const std::bad_alloc&) {
        // No memory for another thread's start: the same.
    }
    decode_ranges(first);
    for (std::thread& thread : threads) thread.join();
    return !failed && !Stopped(stop);
}

// The cores this process may run on: the machine's, or fewer where it is pinned to some.
unsigned UsableCores() {
    unsigned cores = std::thread::hardware_concurrency();
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        cores = std::min(cores, static_cast<unsigned>(CPU_COUNT(&allowed)));
    return cores;
}

unsigned DecodeWorkers(unsigned asked, std::size_t frames) {
    const unsigned cores = asked ? asked : UsableCores();
    const std::size_t most = std::max<std::size_t>(1, frames / kFramesPerRange);
    return static_cast<unsigned>(std::min<std::size_t>(std::clamp(cores, 1u, 16u), most));
}

}  // namespace

bool ShareHeapUnderAddressLimit() {
    static std::atomic<bool> shared{false};
    if (shared) return true;
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return false;
    if (mallopt(M_ARENA_MAX, 1) == 1) shared = true;
    return shared;
}

bool DecodeOgg(const std::uint8_t* data, std::size_t size, SoundData& out, std::size_t max_bytes,
               unsigned workers, const std::atomic<bool>* stop) {
    OggReader reader(data, size);
    if (!reader.Open()) return false;
    const std::size_t limit_frames = max_bytes / (2 * static_cast<std::size_t>(reader.channels));
    const std::size_t known = reader.KnownFrames();
    const std::size_t frames = std::min(known, limit_frames);
    SoundData sound;
    sound.channels = reader.channels;
    sound.rate = reader.rate;
    try {
        const unsigned ranges = DecodeWorkers(workers, frames);
        bool decoded = ranges > 1 && DecodeInRanges(data, size, reader, frames, frames == known,
                                                    ranges, sound.samples, stop);
        if (Stopped(stop)) return false;
        if (!decoded && ranges > 1) {
            // Something in the stream disagreed with its own length (or memory ran short): take
            // it in one pass, with the first decoder's memory given back first.
            reader.Close();
            OggReader again(data, size);
            decoded =
                again.Open() && DecodeInOnePass(again, known, limit_frames, sound.samples, stop);
        } else if (!decoded) {
            decoded = DecodeInOnePass(reader, known, limit_frames, sound.samples, stop);
        }
        if (!decoded) return false;
    } catch (const std::bad_alloc&) {
        return false;  // no memory for the piece: the number keeps what it held
    }
    out = std::move(sound);
    return true;
}

bool MeasureOgg(const std::uint8_t* data, std::size_t size, SoundData& out, std::size_t max_bytes) {
    OggReader reader(data, size);
    if (!reader.Open()) return false;
    const ogg_int64_t frames = ov_pcm_total(&reader.file, -1);
    if (frames <= 0) return false;
    SoundData sound;
    sound.channels = reader.channels;
    sound.rate = reader.rate;
    const std::size_t frame_bytes = 2 * static_cast<std::size_t>(sound.channels);
    const std::size_t kept_frames =
        std::min(static_cast<std::size_t>(frames), max_bytes / frame_bytes);
    sound.measured_samples = kept_frames * static_cast<std::size_t>(sound.channels);
    out = std::move(sound);
    return true;
}
