// Text and number helpers. A text is a run of UTF-16 code units; it is held in a std::string as
// UTF-8, where a unit that is half of a surrogate pair on its own takes the three-byte form
// (ED A0..BF xx). Positions, lengths and character codes count the units, so a character
// beyond U+FFFF is two of them. The game's own texts are plain ASCII, whose units are its bytes.
#include "platform/text.h"

#include <cmath>
#include <limits>

namespace {

bool IsAscii(const std::string& text) {
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

constexpr char32_t kReplacement = 0xFFFD;

// The code point at `at`, moving `at` past it. A run of bytes that is no UTF-8 character is
// one U+FFFD per maximal subpart, as the Unicode standard recommends. With `lone_halves` the
// three-byte forms of the surrogates are the units themselves (how a text keeps a lone half);
// without it, as in a file, they are not UTF-8 either.
char32_t NextCodePoint(const std::string& text, std::size_t& at, bool lone_halves) {
    const unsigned char lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80) return lead;
    int extra;
    char32_t code;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        code = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED && !lone_halves) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        code = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return kReplacement;
    }
    for (int i = 0; i < extra; ++i) {
        if (at >= text.size()) return kReplacement;
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (c < low || c > high) return kReplacement;
        code = (code << 6) | (c & 0x3F);
        ++at;
        low = 0x80;
        high = 0xBF;
    }
    return code;
}

std::u16string UnitsOf(const std::string& text, bool lone_halves = true) {
    std::u16string units;
    units.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const char32_t code = NextCodePoint(text, at, lone_halves);
        if (code >= 0x10000) {
            units += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            units += static_cast<char16_t>(code);
        }
    }
    return units;
}

void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// A pair of halves in its order is one character; every other half stands alone.
std::string TextOf(const std::u16string& units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(u - 0xD800) << 10) |
                                       static_cast<char32_t>(units[i + 1] - 0xDC00)));
            ++i;
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

// Up to count units from unit `first` on (0-based).
std::string UnitsFrom(const std::string& text, long first, long count) {
    if (IsAscii(text)) {
        if (first >= static_cast<long>(text.size())) return "";
        return text.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count));
    }
    const std::u16string units = UnitsOf(text);
    if (first >= static_cast<long>(units.size())) return "";
    return TextOf(units.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
}

}  // namespace

std::string TextFromUtf8(const std::string& bytes) {
    if (IsAscii(bytes)) return bytes;
    return TextOf(UnitsOf(bytes, false));
}

int GetStringLength(const std::string& text) {
    if (IsAscii(text)) return static_cast<int>(text.size());
    return static_cast<int>(UnitsOf(text).size());
}

std::string GetSubstring(const std::string& text, int start, int length) {
    if (length <= 0) return "";
    const long first = start <= 1 ? 0 : static_cast<long>(start) - 1;
    return UnitsFrom(text, first, length);
}

std::string GetLeftPart(const std::string& text, int count) {
    if (count <= 0) return "";
    return UnitsFrom(text, 0, count);
}

std::string GetRightPart(const std::string& text, int count) {
    const int length = GetStringLength(text);
    if (count <= 0) return "";
    if (count >= length) return text;
    return UnitsFrom(text, length - count, count);
}

int GetCharCode(const std::string& text) {
    if (text.empty()) return 0;
    std::size_t at = 0;
    const char32_t code = NextCodePoint(text, at, true);
    // A character beyond U+FFFF is a pair of units; the first is its high half.
    if (code >= 0x10000) return static_cast<int>(0xD800 + ((code - 0x10000) >> 10));
    return static_cast<int>(code);
}

std::string MakeCharString(int code) {
    const char16_t unit = static_cast<char16_t>(static_cast<unsigned>(code) & 0xFFFF);
    if (unit == 0) return "";
    return TextOf(std::u16string(1, unit));
}

std::string JoinCharCodes(std::initializer_list<int> codes) {
    std::u16string units;
    for (int code : codes) {
        const char16_t unit = static_cast<char16_t>(static_cast<unsigned>(code) & 0xFFFF);
        if (unit == 0) break;
        units += unit;
    }
    return TextOf(units);
}

std::string FormatInteger(std::int64_t value) {
    return std::to_string(value);
}

std::int64_t ParseInteger(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    unsigned base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i < text.size() && text[i] == '%') {
        base = 2;
        ++i;
    }
    // Unsigned arithmetic wraps modulo 2^64 by definition, so no digit count overflows.
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            break;
        if (digit >= base) break;
        value = value * base + digit;
    }
    if (negative) value = 0 - value;
    return static_cast<std::int64_t>(value);
}

std::string MakeSpaces(int count) {
    return count > 0 ? std::string(count, ' ') : std::string();
}

int StringsEqual(const std::string& a, const std::string& b) {
    if (a == b) return 1;
    // The same units may be held two ways (a pair joined from its two halves, or a byte that
    // is no UTF-8 and U+FFFD), so texts that differ in their bytes are compared unit by unit.
    if (IsAscii(a) && IsAscii(b)) return 0;
    return UnitsOf(a) == UnitsOf(b) ? 1 : 0;
}

std::int32_t TruncateToInteger(double x) {
    // Cut to 64 bits first and keep the low 32, as a 32-bit store of the whole number would;
    // what has no 64-bit value (NaN, the infinities, beyond +-2^63) gives 0.
    constexpr double kTwoTo63 = 9223372036854775808.0;
    if (!(x > -kTwoTo63 && x < kTwoTo63)) return 0;
    const auto whole = static_cast<std::uint64_t>(static_cast<std::int64_t>(x));
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(whole));
}

double Power(double base, double exponent) {
    return std::pow(base, exponent);
}
