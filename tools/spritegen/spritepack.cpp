// Build-time packer of the painted sprite pictures into the form the game draws from.
//
//   spritepack PIXEL_FILE OUT_FILE
//
// PIXEL_FILE is spritegen's: for every sprite of the catalogue in number order, width x height
// RGB triples, rows top-down, pure black transparent. OUT_FILE holds, for every sprite in the
// same order, 32-bit words in the machine's byte order:
//
//   run count R, pixel count P,
//   height + 1 row starts (the runs of row r are runs row_start[r] up to row_start[r + 1]),
//   R runs of three words each (SpriteRun: column, length, offset into the pixels),
//   P pixels 0x00RRGGBB, the opaque ones only, run after run.
//
// The game's sprites read these arrays in place (CreateAllSprites), so making them copies
// nothing and works nothing out at run time.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "catalogue/sprite_catalogue.h"
#include "platform/sprites.h"

namespace {

void PutWord(std::vector<std::uint8_t>& out, std::uint32_t word) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&word);
    out.insert(out.end(), bytes, bytes + sizeof word);
}

// One sprite's runs and opaque pixels from its RGB picture.
void Pack(const SpriteInfo& info, const std::uint8_t* rgb, std::vector<std::uint8_t>& out) {
    std::vector<std::uint32_t> row_starts = {0};
    std::vector<SpriteRun> runs;
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < info.height; ++y) {
        for (int x = 0; x < info.width;) {
            auto colour = [&](int column) {
                const std::uint8_t* p =
                    rgb + (static_cast<std::size_t>(y) * info.width + column) * 3;
                return std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
            };
            if (colour(x) == 0) {
                ++x;
                continue;
            }
            SpriteRun run{x, 0, static_cast<std::uint32_t>(pixels.size())};
            for (; x < info.width && colour(x) != 0; ++x) pixels.push_back(colour(x));
            run.length = x - run.x;
            runs.push_back(run);
        }
        row_starts.push_back(static_cast<std::uint32_t>(runs.size()));
    }
    PutWord(out, static_cast<std::uint32_t>(runs.size()));
    PutWord(out, static_cast<std::uint32_t>(pixels.size()));
    for (std::uint32_t start : row_starts) PutWord(out, start);
    for (const SpriteRun& run : runs) {
        PutWord(out, static_cast<std::uint32_t>(run.x));
        PutWord(out, static_cast<std::uint32_t>(run.length));
        PutWord(out, run.offset);
    }
    for (std::uint32_t pixel : pixels) PutWord(out, pixel);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: spritepack PIXEL_FILE OUT_FILE\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<std::uint8_t> painted((std::istreambuf_iterator<char>(in)),
                                            std::istreambuf_iterator<char>());
    std::vector<std::uint8_t> out;
    std::size_t at = 0;
    for (const SpriteInfo& info : kSpriteCatalogue) {
        const std::size_t size = static_cast<std::size_t>(info.width) * info.height * 3;
        if (at + size > painted.size()) {
            std::fprintf(stderr, "spritepack: %s ends before sprite %d\n", argv[1], info.number);
            return 1;
        }
        Pack(info, painted.data() + at, out);
        at += size;
    }
    if (at != painted.size()) {
        std::fprintf(stderr, "spritepack: %s is longer than the catalogue\n", argv[1]);
        return 1;
    }
    const std::string temp = std::string(argv[2]) + ".part";
    std::ofstream file(temp, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    file.close();
    if (!file || std::rename(temp.c_str(), argv[2]) != 0) {
        std::fprintf(stderr, "spritepack: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
