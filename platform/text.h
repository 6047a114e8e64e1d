// Text and number helpers. A text is a run of UTF-16 code units, held as UTF-8 (a lone half of
// a surrogate pair in its three-byte form); positions are 1-based, and positions, lengths and
// character codes count the units: a character beyond U+FFFF is two. The game's own texts are
// plain ASCII. GetRightPart and JoinCharCodes are kept with the other helpers though the game
// itself does not call them.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

// At most length units from start on; start <= 1 means the first, past the end gives "".
std::string GetSubstring(const std::string& text, int start, int length);
// The first or last count units, count limited to 0..length.
std::string GetLeftPart(const std::string& text, int count);
std::string GetRightPart(const std::string& text, int count);
int GetStringLength(const std::string& text);
// The first unit (the high half of a character beyond U+FFFF); 0 for "".
int GetCharCode(const std::string& text);
// The one-unit text of the code's low 16 bits; code 0 gives "".
std::string MakeCharString(int code);
// The one-unit texts of the codes joined in one expression: a code 0 ends the joined text
// there, losing it and every unit after it.
std::string JoinCharCodes(std::initializer_list<int> codes);
// Decimal digits, "-" in front of a negative value.
std::string FormatInteger(std::int64_t value);
// Skips leading spaces and tabs, takes an optional sign, then "$" hex, "%" binary or decimal
// digits up to the first misfit; wraps modulo 2^64; no digits gives 0.
std::int64_t ParseInteger(const std::string& text);
// count spaces; a negative count gives "".
std::string MakeSpaces(int count);
// 1 when both texts hold the same units in the same order, else 0.
int StringsEqual(const std::string& a, const std::string& b);
// The text of UTF-8 bytes as a file holds them: each run of bytes that is no UTF-8 character
// (an encoded surrogate half among them) reads as U+FFFD, one per maximal subpart.
std::string TextFromUtf8(const std::string& bytes);

// Cut toward zero to a signed 32-bit value: the low 32 bits of the whole number; NaN, the
// infinities and values beyond the 64-bit range give 0.
std::int32_t TruncateToInteger(double x);
double Power(double base, double exponent);
