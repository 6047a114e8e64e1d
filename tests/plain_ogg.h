// libvorbisfile alone, on one thread, over bytes in memory: the plain decode the game's own
// loader is held to, sample for sample in the tests and for time in the benchmarks.
#pragma once
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

struct PlainOggSource {
    const unsigned char* data;
    std::size_t size;
    std::size_t at = 0;
};

inline std::size_t PlainOggRead(void* out, std::size_t size, std::size_t count, void* source) {
    auto* s = static_cast<PlainOggSource*>(source);
    const std::size_t n = size ? std::min(count, (s->size - s->at) / size) : 0;
    std::memcpy(out, s->data + s->at, n * size);
    s->at += n * size;
    return n;
}

inline int PlainOggSeek(void* source, ogg_int64_t offset, int whence) {
    auto* s = static_cast<PlainOggSource*>(source);
    const ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? s->at : s->size;
    if (base + offset < 0 || base + offset > static_cast<ogg_int64_t>(s->size)) return -1;
    s->at = static_cast<std::size_t>(base + offset);
    return 0;
}

inline long PlainOggTell(void* source) {
    return static_cast<long>(static_cast<PlainOggSource*>(source)->at);
}

inline const ov_callbacks kPlainOggCallbacks{PlainOggRead, PlainOggSeek, nullptr, PlainOggTell};

// Decodes the stream from start to end through a 16 KiB buffer, stepping over holes as a plain
// player does, and appends the samples to *out when it is given; false when the stream does not
// open or a packet fails to decode.
inline bool PlainOggDecode(const unsigned char* data, std::size_t size,
                           std::vector<std::int16_t>* out = nullptr) {
    PlainOggSource source{data, size};
    OggVorbis_File file;
    if (ov_open_callbacks(&source, &file, nullptr, 0, kPlainOggCallbacks) != 0) return false;
    char buffer[16384];
    int section = 0;
    bool ok = true;
    for (long got; (got = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &section)) != 0;) {
        if (got == OV_HOLE) continue;
        if (got < 0) {
            ok = false;
            break;
        }
        if (out) {
            const auto* samples = reinterpret_cast<const std::int16_t*>(buffer);
            out->insert(out->end(), samples, samples + got / 2);
        }
    }
    ov_clear(&file);
    return ok;
}
