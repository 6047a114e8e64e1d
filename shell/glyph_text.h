// Names and numbers drawn one character at a time with the letter and digit sprites.
#pragma once
#include <string>

// Which sprites a glyph row looks its characters up in: names use the letters only, numbers
// the digits only, so a digit in a name or a minus sign in a number has no glyph.
enum class GlyphSet { Letters, Digits };

// The sprite of a one-character text ("a".."z" or "0".."9", by exact match), 0 when none.
int GetGlyphSprite(const std::string& character, GlyphSet set);

// Draws characters 1..slots of the text at x1, x1 + step, ... on the top line y; a character
// without a glyph leaves its slot empty and nothing closes up. The 9 stands 4 px left.
void DrawGlyphText(const std::string& text, GlyphSet set, int slots, int x1, int step, int y,
                   int intensity);
