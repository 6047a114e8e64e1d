// The test kit's checks of a stage's set-up against the random draws it makes, for the tests
// that read the stages' state; apart from tests/kit.h so that the tests that do not are not
// built again whenever a state list changes.
#pragma once
#include <gtest/gtest.h>

#include "platform/random.h"
#include "shell/game_state.h"
#include "stages/stage_state.h"

// Draws from the generator what every stage's set-up draws first and checks the stored values:
// the enemies' costume (drawn again while it names ChosenCharacter's own), then the frames of
// the three timed events.
inline void ExpectCostumeAndTimedEventsDrawn() {
    int roll;
    do roll = RandomBetween(10, 1);
    while ((roll == 10 ? 1 : roll + 1) == ChosenCharacter);
    ASSERT_EQ(EnemyCostumeRoll, roll);
    for (int i = 1; i <= kTimedEvents; ++i)
        ASSERT_EQ(TimedEventFrame[i], RandomBetween(5500, 500)) << "timed event " << i;
}

// Draws from the generator what the set-up drew for the five bottles, then the five bonus
// items with each one's appear frame right after its place, and checks the stored values.
inline void ExpectPickupsPlacedOutsideWallBand() {
    const auto place = [](std::int32_t& x, std::int32_t& y) {
        do {
            x = RandomBetween(700, 100);
            y = RandomBetween(450, 100);
        } while (y > 198 && y < 290);
    };
    for (int k = 1; k <= 5; ++k) {
        std::int32_t x, y;
        place(x, y);
        ASSERT_EQ(BottleX[k], x) << "bottle " << k;
        ASSERT_EQ(BottleY[k], y) << "bottle " << k;
    }
    for (int k = 1; k <= 5; ++k) {
        std::int32_t x, y;
        place(x, y);
        ASSERT_EQ(BonusX[k], x) << "bonus item " << k;
        ASSERT_EQ(BonusY[k], y) << "bonus item " << k;
        ASSERT_EQ(BonusAppearFrame[k], RandomBetween(5500, 500)) << "bonus item " << k;
    }
}
