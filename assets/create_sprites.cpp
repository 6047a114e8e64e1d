// Builds every sprite of the catalogue from the pictures painted at build time.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "assets/sprite_catalogue.h"
#include "platform/screen.h"
#include "platform/sprites.h"

// The painted pictures (tools/spritegen): for every sprite in catalogue order, width x height
// RGB triples, rows top-down, pure black where the background shows through.
extern "C" const std::uint8_t kSpritePixels[];
extern "C" const std::uint8_t kSpritePixelsEnd[];

namespace {

constexpr double GradientRedSlope = -0.63211;
constexpr double GradientRedBase = 255.632;
constexpr double GradientGreenSlope = -0.4181;
constexpr double GradientGreenBase = 255.4181;
constexpr double GradientBlueSlope = -0.3846;
constexpr double GradientBlueBase = 255.385;

std::size_t TotalPictureBytes() {
    std::size_t total = 0;
    for (const SpriteInfo& info : kSpriteCatalogue)
        total += static_cast<std::size_t>(info.width) * info.height * 3;
    return total;
}

void DrawPicture(const SpriteInfo& info, const std::uint8_t* rgb) {
    for (int y = 0; y < info.height; ++y)
        for (int x = 0; x < info.width; ++x, rgb += 3)
            if (rgb[0] | rgb[1] | rgb[2]) PlotPixel(x, y, MakeRgb(rgb[0], rgb[1], rgb[2]));
}

}  // namespace

const std::uint8_t* SpritePicture(int number) {
    if (static_cast<std::size_t>(kSpritePixelsEnd - kSpritePixels) != TotalPictureBytes())
        return nullptr;
    const std::uint8_t* picture = kSpritePixels;
    for (const SpriteInfo& info : kSpriteCatalogue) {
        if (info.number == number) return picture;
        picture += static_cast<std::size_t>(info.width) * info.height * 3;
    }
    return nullptr;
}

void CreateAllSprites() {
    // A pixel file that does not match the catalogue would shear every picture; then the
    // sprites are made but left transparent.
    const bool pictures_fit =
        static_cast<std::size_t>(kSpritePixelsEnd - kSpritePixels) == TotalPictureBytes();
    const std::uint8_t* picture = kSpritePixels;
    for (const SpriteInfo& info : kSpriteCatalogue) {
        CreateSprite(info.number, info.width, info.height,
                     info.mask ? kSpritePixelMask : kSpriteNoMask);
        StartDrawing(GetSpriteCanvas(info.number));
        if (info.number == SPR_WATER) {
            FillBox(0, 0, 160, 32, MakeRgb(21, 108, 153));
        } else if (info.number == SPR_GRADIENT_BAR) {
            for (int i = 1; i <= 300; ++i)
                PlotPixel(
                    i, 0,
                    MakeRgb(
                        static_cast<int>(std::lround(i * GradientRedSlope + GradientRedBase)),
                        static_cast<int>(std::lround(i * GradientGreenSlope + GradientGreenBase)),
                        static_cast<int>(std::lround(i * GradientBlueSlope + GradientBlueBase))));
        } else if (pictures_fit) {
            DrawPicture(info, picture);
        }
        StopDrawing();
        picture += static_cast<std::size_t>(info.width) * info.height * 3;
    }
}
