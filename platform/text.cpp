// Text and number helpers. Texts are std::string holding UTF-8; positions and lengths count
// characters (code points), which for the game's plain ASCII texts are its bytes.
#include "platform/text.h"

#include <cmath>
#include <limits>

namespace {

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Byte offset of the character with 0-based index `index`, or text.size() past the end.
std::size_t OffsetOf(const std::string& text, long index) {
    std::size_t offset = 0;
    while (offset < text.size() && index > 0) {
        ++offset;
        while (offset < text.size() && IsContinuation(static_cast<unsigned char>(text[offset])))
            ++offset;
        --index;
    }
    return offset;
}

}  // namespace

int GetStringLength(const std::string& text) {
    int count = 0;
    for (unsigned char c : text)
        if (!IsContinuation(c)) ++count;
    return count;
}

std::string GetSubstring(const std::string& text, int start, int length) {
    if (length <= 0) return "";
    const long first = start <= 1 ? 0 : static_cast<long>(start) - 1;
    const std::size_t begin = OffsetOf(text, first);
    if (begin >= text.size()) return "";
    const std::size_t end = begin + OffsetOf(text.substr(begin), length);
    return text.substr(begin, end - begin);
}

std::string GetLeftPart(const std::string& text, int count) {
    if (count <= 0) return "";
    return text.substr(0, OffsetOf(text, count));
}

std::string GetRightPart(const std::string& text, int count) {
    const int length = GetStringLength(text);
    if (count <= 0) return "";
    if (count >= length) return text;
    return text.substr(OffsetOf(text, length - count));
}

int GetCharCode(const std::string& text) {
    if (text.empty()) return 0;
    const unsigned char lead = static_cast<unsigned char>(text[0]);
    int extra = 0;
    int code = lead;
    if (lead >= 0xF0) {
        extra = 3;
        code = lead & 0x07;
    } else if (lead >= 0xE0) {
        extra = 2;
        code = lead & 0x0F;
    } else if (lead >= 0xC0) {
        extra = 1;
        code = lead & 0x1F;
    } else {
        return lead;  // ASCII, or a stray continuation byte taken as it is
    }
    for (int i = 1; i <= extra; ++i) {
        if (static_cast<std::size_t>(i) >= text.size() ||
            !IsContinuation(static_cast<unsigned char>(text[i])))
            return lead;
        code = (code << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    }
    return code;
}

std::string MakeCharString(int code) {
    const unsigned value = static_cast<unsigned>(code) & 0xFFFF;
    std::string out;
    if (value == 0) return out;
    if (value < 0x80) {
        out += static_cast<char>(value);
    } else if (value < 0x800) {
        out += static_cast<char>(0xC0 | (value >> 6));
        out += static_cast<char>(0x80 | (value & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (value >> 12));
        out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (value & 0x3F));
    }
    return out;
}

std::string JoinCharCodes(std::initializer_list<int> codes) {
    std::string out;
    for (int code : codes) {
        if ((static_cast<unsigned>(code) & 0xFFFF) == 0) break;
        out += MakeCharString(code);
    }
    return out;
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
    return a == b ? 1 : 0;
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
