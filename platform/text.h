// Text and number helpers. Positions are 1-based; the game's own texts are plain ASCII.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

// At most length characters from start on; start <= 1 means the first, past the end gives "".
std::string GetSubstring(const std::string& text, int start, int length);
// The first or last count characters, count limited to 0..length.
std::string GetLeftPart(const std::string& text, int count);
std::string GetRightPart(const std::string& text, int count);
int GetStringLength(const std::string& text);
// Code of the first character (UTF-8 decoded); 0 for "".
int GetCharCode(const std::string& text);
// The one-character text of the code's low 16 bits (UTF-8 encoded above 127); code 0 gives "".
std::string MakeCharString(int code);
// The one-character texts of the codes joined in one expression: a code 0 ends the joined
// text there, losing it and every character after it (the hiscore names rely on it).
std::string JoinCharCodes(std::initializer_list<int> codes);
// Decimal digits, "-" in front of a negative value.
std::string FormatInteger(std::int64_t value);
// Skips leading spaces and tabs, takes an optional sign, then "$" hex, "%" binary or decimal
// digits up to the first misfit; wraps modulo 2^64; no digits gives 0.
std::int64_t ParseInteger(const std::string& text);
// count spaces; a negative count gives "".
std::string MakeSpaces(int count);
int StringsEqual(const std::string& a, const std::string& b);

// Cut toward zero to a signed 32-bit value: the low 32 bits of the whole number; NaN, the
// infinities and values beyond the 64-bit range give 0.
std::int32_t TruncateToInteger(double x);
double Power(double base, double exponent);
