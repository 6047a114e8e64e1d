// The walled yard and the stone field place their pick-ups by the same rule: both coordinates
// drawn again while y lies in the wall's band. Their set-up tests replay those draws.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/random.h"
#include "stages/stage_state.h"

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
