// The hiscore file's format: the scramble of names and scores, the check line, the checksum and
// the tag, written and verified.
#include "shell/hiscore_file.h"

#include <array>
#include <cstdint>

#include "platform/text.h"
#include "shell/game_state.h"

namespace {

struct ScramblePair {
    std::int64_t multiplier;
    std::int64_t addend;
};

// One pair for each code line, lines 2 to 31. A score line borrows the pair of its entry's
// third-character line (line 21 + j).
constexpr ScramblePair kHiscoreScramblePairs[30] = {
    {37, 5}, {52, 61}, {19, 12}, {83, 88}, {46, 3},  {71, 47}, {28, 29}, {64, 74},
    {95, 8}, {13, 53}, {58, 16}, {41, 92}, {77, 7},  {22, 35}, {89, 68}, {34, 21},
    {66, 9}, {15, 44}, {93, 80}, {48, 2},  {27, 57}, {81, 13}, {56, 96}, {39, 38},
    {74, 6}, {17, 71}, {62, 25}, {45, 49}, {98, 4},  {31, 83},
};
constexpr std::uint32_t kChecksumMultiplier1 = 73;
constexpr std::uint32_t kChecksumAddend = 19;
constexpr std::uint32_t kChecksumMultiplier2 = 7;

const ScramblePair& PairOfLine(int line) {
    return kHiscoreScramblePairs[line - 2];
}

int CodeLine(int p, int j) {
    return 1 + 10 * (p - 1) + j;
}
int ScoreLine(int j) {
    return 31 + j;
}

// The value of a code or score line; the file's numbers are 64-bit and wrap, never overflow.
std::int64_t Scramble(std::int64_t value, int line) {
    const ScramblePair& pair = PairOfLine(line);
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(value) *
                                         static_cast<std::uint64_t>(pair.multiplier) +
                                     static_cast<std::uint64_t>(pair.addend));
}

// Scramble undone in 64 bits, as the writer's line is read back.
std::int64_t Unscramble(std::int64_t value, int line) {
    const ScramblePair& pair = PairOfLine(line);
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(value) -
                                     static_cast<std::uint64_t>(pair.addend)) /
           pair.multiplier;
}

std::int32_t LowWord(std::int64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

// The checksum line's value: the wrapping 32-bit sum of the line values and the scores, mixed.
std::int32_t Checksum(std::uint32_t sum) {
    return static_cast<std::int32_t>((sum * kChecksumMultiplier1 + kChecksumAddend) *
                                     kChecksumMultiplier2);
}

int NameCode(const std::string& name, int p) {
    return GetCharCode(GetSubstring(name, p, 1));
}

// The texts of the file's lines by line number; index 0 is unused.
using LineTexts = std::array<std::string, kHiscoreFileLines + 1>;
// Character codes by entry and position, codes[j][p]; 0 where a name has no character.
using NameCodes = std::array<std::array<int, 4>, kHiscoreEntries + 1>;

// Fills the 30 code lines and gives the wrapping 32-bit sum of their values.
std::uint32_t EncodeCodeLines(const NameCodes& codes, LineTexts& texts) {
    std::uint32_t sum = 0;
    for (int p = 1; p <= 3; ++p) {
        for (int j = 1; j <= kHiscoreEntries; ++j) {
            const std::int64_t value = Scramble(codes[j][p], CodeLine(p, j));
            texts[CodeLine(p, j)] = FormatInteger(value);
            sum += static_cast<std::uint32_t>(value);
        }
    }
    return sum;
}

// Four characters per entry: the first of its three code lines, then of its score line.
std::string CheckLine(const LineTexts& texts) {
    std::string check;
    for (int j = 1; j <= kHiscoreEntries; ++j) {
        for (int p = 1; p <= 3; ++p) check += GetLeftPart(texts[CodeLine(p, j)], 1);
        check += GetLeftPart(texts[ScoreLine(j)], 1);
    }
    return check;
}

const std::string& LineOf(const std::vector<std::string>& lines, int number) {
    static const std::string kEmpty;
    return number <= static_cast<int>(lines.size()) ? lines[number - 1] : kEmpty;
}

}  // namespace

const char* const DefaultHiscoreNames[10] = {"dap", "tlv", "wes", "uly", "sen",
                                             "qim", "yit", "gor", "ilo", "obe"};

void SetDefaultHiscoreTable() {
    for (int j = 1; j <= kHiscoreEntries; ++j) HiscoreNames[j] = DefaultHiscoreNames[j - 1];
    for (int j = 1; j <= kHiscoreEntries; ++j) HiscoreScores[j] = kStartingHiscore;
}

void SetPlaceholderHiscoreTable() {
    for (int j = 1; j <= kHiscoreEntries; ++j) {
        HiscoreNames[j] = kErrorName;
        HiscoreScores[j] = kStartingHiscore;
    }
}

std::vector<std::string> HiscoreFileLines() {
    NameCodes codes{};
    for (int j = 1; j <= kHiscoreEntries; ++j) {
        for (int p = 1; p <= 3; ++p) codes[j][p] = NameCode(HiscoreNames[j], p);
    }
    LineTexts texts;
    std::uint32_t sum = EncodeCodeLines(codes, texts);
    for (int j = 1; j <= kHiscoreEntries; ++j) {
        texts[ScoreLine(j)] = FormatInteger(Scramble(HiscoreScores[j], CodeLine(3, j)));
        sum += static_cast<std::uint32_t>(HiscoreScores[j]);
    }
    texts[1] = CheckLine(texts);
    texts[42] = FormatInteger(Checksum(sum));
    texts[43] = kHiscoreFileLabel;
    texts[44] = kHiscoreFileTag;
    return std::vector<std::string>(texts.begin() + 1, texts.end());
}

bool DecodeHiscoreFileLines(const std::vector<std::string>& lines, DecodedTable& table) {
    // Names: each line decodes to one UTF-16 code unit; a 0 ends the name, so a short name
    // written with 0 for its missing characters reads back as the same short name.
    NameCodes codes{};
    for (int j = 1; j <= kHiscoreEntries; ++j) {
        bool ended = false;
        table.names[j].clear();
        for (int p = 1; p <= 3; ++p) {
            const int line = CodeLine(p, j);
            const std::int64_t q = Unscramble(ParseInteger(LineOf(lines, line)), line);
            const int code = static_cast<int>(static_cast<std::uint64_t>(q) & 0xFFFF);
            if (code == 0) ended = true;
            if (ended) continue;
            codes[j][p] = code;
            table.names[j] += MakeCharString(code);
        }
    }

    // The names are verified through their re-encoding, not through the code lines as read:
    // a code line that truncates to the same character is as good as the one written.
    LineTexts fresh;
    const std::uint32_t code_sum = EncodeCodeLines(codes, fresh);
    for (int j = 1; j <= kHiscoreEntries; ++j) {
        fresh[ScoreLine(j)] = LineOf(lines, ScoreLine(j));  // the score lines as they were read
    }
    if (!StringsEqual(CheckLine(fresh), LineOf(lines, 1)) ||
        !StringsEqual(LineOf(lines, 44), kHiscoreFileTag))
        return false;

    // The scores and the checksum are read two ways. First as the writer wrote them: each
    // score line's value undone in 64 bits, and the checksum line equal to the writer's
    // wrapped checksum of what was read. Then as files have always been read: the low 32
    // bits of each score line undone in 32 bits, and the checksum undone in 64 bits. Every
    // file the writer makes passes the first, at any score; a file whose numbers stay in the
    // 32-bit range, as in play, passes both with the same table.
    const std::int64_t checksum_line = ParseInteger(LineOf(lines, 42));
    std::uint32_t sum = code_sum;
    bool as_written = true;
    for (int j = 1; j <= kHiscoreEntries && as_written; ++j) {
        const std::int64_t score =
            Unscramble(ParseInteger(LineOf(lines, ScoreLine(j))), CodeLine(3, j));
        as_written = score >= INT32_MIN && score <= INT32_MAX;
        table.scores[j] = static_cast<std::int32_t>(score);
        sum += static_cast<std::uint32_t>(table.scores[j]);
    }
    if (as_written && checksum_line == Checksum(sum)) return true;

    sum = code_sum;
    for (int j = 1; j <= kHiscoreEntries; ++j) {
        const ScramblePair& pair = PairOfLine(CodeLine(3, j));
        const std::uint32_t x =
            static_cast<std::uint32_t>(LowWord(ParseInteger(LineOf(lines, ScoreLine(j)))));
        table.scores[j] = static_cast<std::int32_t>(x - static_cast<std::uint32_t>(pair.addend)) /
                          static_cast<std::int32_t>(pair.multiplier);
        sum += static_cast<std::uint32_t>(table.scores[j]);
    }
    const std::int64_t unmixed =
        static_cast<std::int64_t>(
            static_cast<std::uint64_t>(checksum_line /
                                       static_cast<std::int64_t>(kChecksumMultiplier2)) -
            kChecksumAddend) /
        static_cast<std::int64_t>(kChecksumMultiplier1);
    return LowWord(unmixed) == static_cast<std::int32_t>(sum);
}

void TakeDecodedTable(const DecodedTable& table) {
    for (int j = 1; j <= kHiscoreEntries; ++j) {
        HiscoreNames[j] = table.names[j];
        HiscoreScores[j] = table.scores[j];
    }
}

bool TakeHiscoreFileLines(const std::vector<std::string>& lines) {
    if (StringsEqual(LineOf(lines, 1), "")) return false;
    DecodedTable table;
    if (!DecodeHiscoreFileLines(lines, table)) {
        SetPlaceholderHiscoreTable();
        return false;
    }
    TakeDecodedTable(table);
    return true;
}
