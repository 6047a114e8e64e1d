// The status texts, the LEVEL banner's curve, the live hiscore place and the window title.
#include <cmath>
#include <string>

#include "catalogue/sprite_catalogue.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "platform/window.h"
#include "shell/game_state.h"
#include "shell/hiscore_table.h"
#include "stages/engine.h"

namespace {

constexpr int kDigitRowY = 571;
constexpr int kDigitStep = 17;

}  // namespace

void DrawDigitRow(const std::string& text, std::int32_t x0) {
    static const std::string kDigits[10] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    // Right to left: where two glyphs overlap the one further left lies on top.
    for (int i = GetStringLength(text); i >= 1; --i) {
        const std::string c = GetSubstring(text, i, 1);
        for (int digit = 0; digit <= 9; ++digit) {
            if (!StringsEqual(c, kDigits[digit])) continue;
            // The 9 stands 4 px left of its place.
            const int x = x0 + kDigitStep * i - (digit == 9 ? 4 : 0);
            DrawSprite(SPR_DIGIT_0 + digit, x, kDigitRowY);
            break;
        }
    }
}

int LevelBannerOpacity(std::int32_t frame) {
    const double s = Power(frame, 2.0);
    return TruncateToInteger(std::nearbyint((s * -0.001059 - frame * 0.2141138) + 255.215173));
}

void MakeStatusTexts() {
    ScoreText = FormatInteger(Score);
    TimeText = FormatInteger(TimeLeft);
}

void UpdateHiscorePlace() {
    // The insertion windows of the game-over screen for the places 10 down to 2; place 1 has
    // none, and a score matching no window keeps the last place found.
    if (const int place = HiscoreWindowPlace(Score)) HiscorePlace = static_cast<std::int8_t>(place);
}

std::string PlayTitle() {
    const std::int32_t s = Score;
    const std::int32_t best = HiscoreScores[1];
    // The quotient comes first: 290 of 1000 shows 28, not 29. A best of 0 shows 0.
    const auto percent_part = [&] {
        const std::int32_t percent =
            best == 0
                ? 0
                : TruncateToInteger(static_cast<double>(s) / static_cast<double>(best) * 100.0);
        return " TopScore: " + FormatInteger(percent) + " %" + MakeSpaces(4);
    };
    // Below the tenth entry is tested before above the best, so a table that has lost its
    // order (a hand-made file with a good checksum) still shows "None" under its tenth entry.
    if (s < HiscoreScores[10]) return percent_part() + "Table: None";
    if (s <= best) return percent_part() + "Table: " + FormatInteger(HiscorePlace);
    return " TopScore: New Record!";
}

void SetPlayTitle() {
    SetWindowTitle(0, PlayTitle());
}
