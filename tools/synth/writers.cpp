// The two stored forms of the game's sounds: RIFF WAVE images for the effects and Ogg Vorbis
// streams for the music.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "tools/synth/synth.h"

namespace synth {
namespace {

// Clamping comes before scaling, so a mix peak of 1.5 becomes 32767 instead of overflowing the
// 16-bit range. The scale is symmetric: -1.0 gives -32767, and -32768 is never produced.
std::int16_t ToPcm(float v) {
    return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

// Shifting out the low byte first gives the little-endian order RIFF needs, whatever the host's
// byte order: 16 is stored as 10 00 00 00 in hex.
void PutU32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

void PutU16(std::vector<unsigned char>& out, std::uint16_t v) {
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

// Copies exactly four characters and no terminator, so the tag must have at least four.
void PutTag(std::vector<unsigned char>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

bool WriteAll(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that it runs even after a short write. Its result counts because
    // buffered bytes may only reach the disk, and fail, at that point.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

// With one channel only the left side is read; with two, each frame is stored as left then right.
bool WriteWave(const std::string& path, const Mix& mix, int channels) {
    const std::uint32_t frames = static_cast<std::uint32_t>(mix.frames());
    const std::uint32_t data_bytes = frames * channels * 2;  // always even: 16-bit samples
    std::vector<unsigned char> out;
    out.reserve(44 + data_bytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field. For 100 stereo frames, data_bytes is
    // 400, this value is 436 and the whole file is 444 bytes.
    PutU32(out, 4 + (8 + 16) + (8 + data_bytes));
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, static_cast<std::uint16_t>(channels));
    PutU32(out, kRate);
    PutU32(out, kRate * channels * 2);
    PutU16(out, static_cast<std::uint16_t>(channels * 2));
    PutU16(out, 16);
    PutTag(out, "data");
    PutU32(out, data_bytes);
    for (std::uint32_t i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            std::int16_t s = ToPcm(c == 0 ? mix.left[i] : mix.right[i]);
            PutU16(out, static_cast<std::uint16_t>(s));
        }
    }
    return WriteAll(path, out);
}

// The stream is built in memory and the file is opened only at the end, so a failed encoder set-up
// leaves any existing file at the path untouched.
bool WriteVorbis(const std::string& path, const Mix& mix, int channels, int serial,
                 const char* title) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    // Every piece is stored at a nominal 128 kbit/s, the figure its identification header
    // gives: the managed set-up chooses the quality for that rate and channel count, and with
    // its rate management switched off the stream is encoded at that quality throughout.
    if (vorbis_encode_setup_managed(&vi, channels, kRate, -1, kNominalBitRate, -1) != 0 ||
        vorbis_encode_ctl(&vi, OV_ECTL_RATEMANAGE2_SET, nullptr) != 0 ||
        vorbis_encode_setup_init(&vi) != 0) {
        vorbis_info_clear(&vi);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", title);
    vorbis_comment_add_tag(&vc, "ARTIST", "Pelloran");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);

    std::vector<unsigned char> out;
    // A page only points into memory owned by the ogg stream, so its bytes are copied before the
    // next call on that stream.
    auto take = [&out](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    // Flushing here ends the header pages, because Vorbis audio must begin on a fresh page.
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0) take(page);

    const std::size_t frames = mix.frames();
    const std::size_t chunk = 4096;
    bool done = false;
    // A mix of 10000 frames goes in as 4096, 4096 and 1808, then a pass with a count of 0 ends the
    // input. An empty mix goes straight to that last pass.
    for (std::size_t at = 0; !done;) {
        std::size_t count = std::min(chunk, frames - at);
        if (count == 0) {
            // Zero samples tells the encoder that the input is over, so it can mark the last
            // packet as the end of the stream.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(count));
            for (std::size_t i = 0; i < count; ++i) {
                if (channels == 1) {
                    buffer[0][i] = mix.left[at + i];
                } else {
                    buffer[0][i] = mix.left[at + i];
                    buffer[1][i] = mix.right[at + i];
                }
            }
            vorbis_analysis_wrote(&vd, static_cast<int>(count));
            at += count;
        }
        // One chunk may yield several blocks or none, since the encoder holds samples back until
        // it has enough to choose block sizes.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0) {
                    take(page);
                    if (ogg_page_eos(&page)) done = true;
                }
            }
        }
        // This ends the loop even if no end-of-stream page was seen; without it, count would stay
        // 0 and the loop would never finish.
        if (count == 0 && !done) {
            while (ogg_stream_flush(&os, &page) != 0) take(page);
            done = true;
        }
    }
    // The block and the encoder state are cleared before vi, which the encoder state still points
    // to.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return WriteAll(path, out);
}

}  // namespace synth
