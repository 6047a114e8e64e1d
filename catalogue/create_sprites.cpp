// Builds every sprite of the catalogue from the pictures painted and packed at build time.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "catalogue/sprite_catalogue.h"
#include "platform/screen.h"
#include "platform/sprites.h"

// The packed pictures (tools/spritegen/spritepack.cpp): for every sprite in catalogue order,
// 32-bit words: run count, pixel count, height + 1 row starts, the runs, the opaque pixels.
extern "C" const std::uint32_t kSpriteImages[];
extern "C" const std::uint32_t kSpriteImagesEnd[];

namespace {

constexpr double GradientRedSlope = -0.63211;
constexpr double GradientRedBase = 255.632;
constexpr double GradientGreenSlope = -0.4181;
constexpr double GradientGreenBase = 255.4181;
constexpr double GradientBlueSlope = -0.3846;
constexpr double GradientBlueBase = 255.385;

struct Images {
    bool fit = false;
    SpriteImage of[kSpriteCount] = {};
};

// One sprite's arrays at `at`; false when they do not fit its size or the data's end, or a
// run leaves its row, overlaps the one before or reads past the pixels.
bool ReadImage(const SpriteInfo& info, const std::uint32_t*& at, const std::uint32_t* end,
               SpriteImage& image) {
    const std::size_t rows = static_cast<std::size_t>(info.height);
    if (end - at < 2) return false;
    const std::uint32_t run_count = at[0], pixel_count = at[1];
    const std::size_t words = 2 + (rows + 1) + std::size_t{run_count} * 3 + pixel_count;
    if (static_cast<std::size_t>(end - at) < words) return false;
    static_assert(sizeof(SpriteRun) == 3 * sizeof(std::uint32_t));
    image = {info.width, info.height, at + 2, reinterpret_cast<const SpriteRun*>(at + 3 + rows),
             at + 3 + rows + std::size_t{run_count} * 3};
    if (image.row_runs[0] != 0 || image.row_runs[rows] != run_count) return false;
    for (std::size_t row = 0; row < rows; ++row) {
        if (image.row_runs[row] > image.row_runs[row + 1]) return false;
        std::int64_t column = 0;
        for (std::uint32_t r = image.row_runs[row]; r < image.row_runs[row + 1]; ++r) {
            const SpriteRun& run = image.runs[r];
            if (run.x < column || run.length <= 0 ||
                std::int64_t{run.x} + run.length > info.width ||
                std::uint64_t{run.offset} + static_cast<std::uint32_t>(run.length) > pixel_count)
                return false;
            column = std::int64_t{run.x} + run.length;
        }
    }
    at += words;
    return true;
}

// The packed data read once; a file that does not match the catalogue would shear every
// picture, so then none of it is used.
const Images& PackedImages() {
    static const Images images = [] {
        Images read;
        const std::uint32_t* at = kSpriteImages;
        for (int i = 0; i < kSpriteCount; ++i)
            if (!ReadImage(kSpriteCatalogue[i], at, kSpriteImagesEnd, read.of[i])) return Images{};
        read.fit = at == kSpriteImagesEnd;
        return read;
    }();
    return images;
}

const SpriteImage* ImageOf(int number) {
    const Images& images = PackedImages();
    if (!images.fit) return nullptr;
    for (int i = 0; i < kSpriteCount; ++i)
        if (kSpriteCatalogue[i].number == number) return &images.of[i];
    return nullptr;
}

}  // namespace

std::vector<std::uint8_t> SpritePicture(int number) {
    const SpriteImage* image = ImageOf(number);
    if (!image) return {};
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(image->width) * image->height * 3, 0);
    for (int row = 0; row < image->height; ++row)
        for (std::uint32_t r = image->row_runs[row]; r < image->row_runs[row + 1]; ++r) {
            const SpriteRun& run = image->runs[r];
            for (int k = 0; k < run.length; ++k) {
                const std::uint32_t colour = image->pixels[run.offset + k];
                std::uint8_t* p =
                    &rgb[(static_cast<std::size_t>(row) * image->width + run.x + k) * 3];
                p[0] = static_cast<std::uint8_t>(colour >> 16);
                p[1] = static_cast<std::uint8_t>(colour >> 8);
                p[2] = static_cast<std::uint8_t>(colour);
            }
        }
    return rgb;
}

void CreateAllSprites() {
    for (const SpriteInfo& info : kSpriteCatalogue) {
        const int mode = info.mask ? kSpritePixelMask : kSpriteNoMask;
        if (info.number == SPR_WATER) {
            CreateSprite(info.number, info.width, info.height, mode);
            StartDrawing(GetSpriteCanvas(info.number));
            FillBox(0, 0, 160, 32, MakeRgb(21, 108, 153));
            StopDrawing();
        } else if (info.number == SPR_GRADIENT_BAR) {
            CreateSprite(info.number, info.width, info.height, mode);
            StartDrawing(GetSpriteCanvas(info.number));
            for (int i = 1; i <= 300; ++i)
                PlotPixel(
                    i, 0,
                    MakeRgb(
                        static_cast<int>(std::lround(i * GradientRedSlope + GradientRedBase)),
                        static_cast<int>(std::lround(i * GradientGreenSlope + GradientGreenBase)),
                        static_cast<int>(std::lround(i * GradientBlueSlope + GradientBlueBase))));
            StopDrawing();
        } else if (const SpriteImage* image = ImageOf(info.number)) {
            // The picture is ready as the drawing would leave it: transparency and mask too.
            CreateSpriteFromImage(info.number, *image, mode);
        } else {
            // Without a fitting picture the sprite is made but left transparent.
            CreateSprite(info.number, info.width, info.height, mode);
        }
    }
}
