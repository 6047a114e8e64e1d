// The insertion rule: where a new score goes in the table, with the rule's own edge cases.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/game_state.h"
#include "shell/hiscore_table.h"

namespace {

// Fills places 1 to kHiscoreEntries from a vector that counts from 0, so it needs at least that
// many scores. Names run "a" to "j" by old place, which lets a test see which entry moved where.
// NewEntryPlace is left as it was.
void PutScores(const std::vector<std::int32_t>& scores) {
    for (int j = 1; j <= kHiscoreEntries; ++j) {
        HiscoreNames[j] = std::string(1, static_cast<char>('a' + j - 1));
        HiscoreScores[j] = scores[j - 1];
    }
}

// Parentheses give ten entries of 1000; braces would give just the two values 10 and 1000.
const std::vector<std::int32_t> kDefault(10, 1000);
const std::vector<std::int32_t> kTiesAt700 = {1000, 900, 800, 700, 700, 600, 500, 400, 300, 200};
const std::vector<std::int32_t> kLowEnd = {2000, 1900, 1800, 1700, 1600, 1500, 1400, 900, 800, 700};
const std::vector<std::int32_t> kAllDifferent = {100, 90, 80, 70, 60, 50, 40, 30, 20, 10};

// Ties depend on the place: 700 goes below entries 4 and 5, to 6, and 100 below the first, to 2,
// yet 20 takes place 9 from the ninth entry it equals. Place 0 means the score does not qualify.
TEST(HiscoreInsertion, PlacesFollowTheWindowsFromPlaceTenUp) {
    const struct {
        const std::vector<std::int32_t>& table;
        std::int32_t score;
        int place;
    } cases[] = {
        {kDefault, 1001, 1},
        {kDefault, 999, 0},
        // Equal to both the ninth and the tenth entry: below the older equal entries.
        {kDefault, 1000, 10},
        {kTiesAt700, 700, 6},
        {kTiesAt700, 1001, 1},
        {kTiesAt700, 1000, 2},
        {kTiesAt700, 199, 0},
        {kTiesAt700, 200, 10},
        {kLowEnd, 800, 9},
        {kLowEnd, 700, 10},
        {kLowEnd, 750, 10},
        {kLowEnd, 901, 8},
        {kLowEnd, 699, 0},
        {kAllDifferent, 10, 10},
        {kAllDifferent, 11, 10},
        {kAllDifferent, 20, 9},
        {kAllDifferent, 55, 6},
        {kAllDifferent, 100, 2},
        {kAllDifferent, 101, 1},
    };
    for (const auto& c : cases) {
        PutScores(c.table);
        EXPECT_EQ(HiscoreInsertionPlace(c.score), c.place) << "score " << c.score;
    }
}

TEST(HiscoreInsertion, EntriesBelowMoveDownAndTheOldTenthIsDropped) {
    PutScores(kLowEnd);
    // Cleared so that the 9 below can only come from this insertion.
    NewEntryPlace = 0;
    InsertHiscoreEntry("new", 800);
    EXPECT_EQ(NewEntryPlace, 9);
    EXPECT_EQ(HiscoreNames[8], "h");
    EXPECT_EQ(HiscoreNames[9], "new");
    EXPECT_EQ(HiscoreScores[9], 800);
    EXPECT_EQ(HiscoreNames[10], "i");  // the old ninth; the old tenth is gone
    EXPECT_EQ(HiscoreScores[10], 800);

    PutScores(kDefault);
    // Ties with all ten, so only "j" is replaced, and the empty name is stored as given.
    InsertHiscoreEntry("", 1000);
    EXPECT_EQ(NewEntryPlace, 10);
    EXPECT_EQ(HiscoreNames[9], "i");
    EXPECT_EQ(HiscoreNames[10], "");

    PutScores(kDefault);
    InsertHiscoreEntry("top", 1001);
    EXPECT_EQ(NewEntryPlace, 1);
    EXPECT_EQ(HiscoreNames[1], "top");
    // Place 2 now holds "a" and place 10 holds "i".
    for (int j = 2; j <= 10; ++j) EXPECT_EQ(HiscoreNames[j], std::string(1, 'a' + j - 2));
}

TEST(HiscoreInsertion, AScoreThatDoesNotQualifyChangesNothing) {
    PutScores(kAllDifferent);
    // A marker: 9 is under the tenth score, and writing its place 0 here would show.
    NewEntryPlace = 4;
    InsertHiscoreEntry("low", 9);
    EXPECT_EQ(NewEntryPlace, 4);
    EXPECT_EQ(HiscoreNames[10], "j");
    EXPECT_EQ(HiscoreScores[10], 10);
}

}  // namespace
