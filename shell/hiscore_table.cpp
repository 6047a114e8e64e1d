#include "shell/hiscore_table.h"

#include "shell/game_state.h"

bool HiscoreQualifies(std::int32_t score) {
    return score >= HiscoreScores[kHiscoreEntries];
}

int HiscoreWindowPlace(std::int32_t score) {
    const std::int32_t* s = HiscoreScores;
    if (s[10] <= score && score < s[9]) return 10;
    for (int p = 9; p >= 2; --p) {
        if (s[p + 1] < score && score <= s[p - 1]) return p;
    }
    return 0;
}

int HiscoreInsertionPlace(std::int32_t score) {
    const std::int32_t* s = HiscoreScores;
    // The windows are tested from place 10 up; the first that holds gives the place.
    if (const int place = HiscoreWindowPlace(score)) return place;
    if (s[1] < score) return 1;
    // A score equal to both the ninth and the tenth entry fits no window above; it goes
    // below the older equal entries, as ties with entries 1 to 8 do, instead of vanishing.
    return HiscoreQualifies(score) ? 10 : 0;
}

void InsertHiscoreEntry(const std::string& name, std::int32_t score) {
    const int place = HiscoreInsertionPlace(score);
    if (place == 0) return;
    for (int k = kHiscoreEntries - 1; k >= place; --k) {
        HiscoreNames[k + 1] = HiscoreNames[k];
        HiscoreScores[k + 1] = HiscoreScores[k];
    }
    HiscoreNames[place] = name;
    HiscoreScores[place] = score;
    NewEntryPlace = static_cast<std::int8_t>(place);
}
