// Builds every sprite of the catalogue at its size and mask mode.
#include "assets/sprite_catalogue.h"
#include "platform/sprites.h"

void CreateAllSprites() {
    for (const SpriteInfo& info : kSpriteCatalogue) {
        CreateSprite(info.number, info.width, info.height,
                     info.mask ? kSpritePixelMask : kSpriteNoMask);
        if (StartDrawing(GetSpriteCanvas(info.number)) == 0) continue;
        // A plain tile until the real pictures arrive; masked sprites keep a black
        // (transparent) border so their pixel tests differ from their boxes.
        const int border = info.mask ? 2 : 0;
        FillBox(border, border, info.width - 2 * border, info.height - 2 * border, 0x808080u);
        StopDrawing();
    }
}
