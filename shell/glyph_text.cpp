/*
 * Draws text as a row of sprites, one fixed-width slot per character. DrawGlyphText cuts the text
 * into single characters and GetGlyphSprite turns each into a sprite number, with 0 telling the
 * drawing loop to skip that slot.
 */
#include "shell/glyph_text.h"

#include "catalogue/sprite_catalogue.h"
#include "platform/sprites.h"
#include "platform/text.h"

namespace {

// The 9's picture sits further right in its box than the other digits, so it is pulled back.
constexpr int kNineShift = 4;

const char* const kLetterTexts[26] = {"a", "b", "c", "d", "e", "f", "g", "h", "i",
                                      "j", "k", "l", "m", "n", "o", "p", "q", "r",
                                      "s", "t", "u", "v", "w", "x", "y", "z"};
const char* const kDigitTexts[10] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};

}  // namespace

int GetGlyphSprite(const std::string& character, GlyphSet set) {
    if (set == GlyphSet::Letters) {
        // The match's index is added to the first sprite, so "c" gives SPR_LETTER_A + 2; the
        // catalogue must number the letters consecutively, and the digits likewise.
        for (int i = 0; i < 26; ++i) {
            if (StringsEqual(character, kLetterTexts[i])) return SPR_LETTER_A + i;
        }
    } else {
        for (int i = 0; i < 10; ++i) {
            if (StringsEqual(character, kDigitTexts[i])) return SPR_DIGIT_0 + i;
        }
    }
    return 0;
}

void DrawGlyphText(const std::string& text, GlyphSet set, int slots, int x1, int step, int y,
                   int intensity) {
    for (int k = 1; k <= slots; ++k) {
        const std::string character = k == 1 ? GetLeftPart(text, 1) : GetSubstring(text, k, 1);
        const int sprite = GetGlyphSprite(character, set);
        if (sprite == 0) continue;
        // Counted from x1 each time, so the shift of a 9 never moves later characters.
        int x = x1 + step * (k - 1);
        if (sprite == SPR_DIGIT_9) x -= kNineShift;
        DrawSpriteBlended(sprite, x, y, intensity);
    }
}
