// Everything that scores on the field: bottles, bonus items, the two sets, the timed events.
#include <cmath>

#include "catalogue/sound_catalogue.h"
#include "catalogue/sprite_catalogue.h"
#include "platform/random.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "shell/game_state.h"
#include "stages/engine.h"
#include "stages/pickup_tables.h"

namespace {

// Awards points for bottles, bonus items, full slot rows and timed events. TakeBottles and
// TakeBonusItems mark slots; PaySetBonuses finds a full row, empties it, pays it and starts its
// display, which FadeSetDisplays then runs down. Calling them in that order pays a completed row
// in the same frame; slots marked later wait for the next call.
constexpr std::int32_t kBonusWindow = 400;  // both ends excluded: 399 frames
constexpr double kBonusFadeA = -0.006407;
constexpr double kBonusFadeB = 2.5692211;
constexpr double kBonusFadeC = -2.562814;
constexpr double kCurveExponent = 2.0;

bool PlayerOver(int sprite, std::int32_t x, std::int32_t y) {
    return SpriteBoxesOverlap(PlayerSpriteRight, PlayerX, PlayerY, sprite, x, y) != 0;
}

}  // namespace

void ResetPickups() {
    for (int k = 1; k <= kBottles; ++k) BottleFade[k] = 0;
    for (int k = 1; k <= kBonusItems; ++k) BonusFade[k] = 0;
    // The flask-set display is left alone: one still fading goes on in the new stage.
    BottleSetShown = 0;
    for (int k = 1; k <= kBottles; ++k) BottleSlot[k] = 0;
    for (int k = 1; k <= kFlaskSlots; ++k) FlaskSlot[k] = 0;
    for (int k = 1; k <= kTimedEvents; ++k) TimedEventFrame[k] = RandomBetween(5500, 500);
}

void PlaceBottlesAndBonusItems(const StageTable& stage, void (*place_bonus)(int k)) {
    // The placement functions may measure from things on the field, as stage 1's do from its hole
    // and trees, so those must be placed before this call.
    for (int k = 1; k <= kBottles; ++k) stage.place_bottle(k);
    for (int k = 1; k <= kBonusItems; ++k) {
        place_bonus(k);
        BonusAppearFrame[k] = RandomBetween(5500, 500);
        BonusTaken[k] = 0;
    }
}

void CheckTimedEvents() {
    for (int k = 1; k <= kTimedEvents; ++k) {
        // Only an exact match counts, so an event would be lost if FrameCounter skipped its
        // number.
        if (FrameCounter != TimedEventFrame[k]) continue;
        AddToScore(1);
        if (SoundMode != 0) {
            if (k < 3)
                PlayEffect(SND_TIMED_EVENT_A, 25);
            else
                PlayEffect(SND_TIMED_EVENT_B, 20);
        }
    }
}

void TakeBottles(const StageTable& stage) {
    for (int k = 1; k <= kBottles; ++k) {
        if (!PlayerOver(kBottleKinds[k].sprite, BottleX[k], BottleY[k])) continue;
        AddToScore(kBottleKinds[k].points);
        // The slot comes from the table, not from k: purple, bottle 4, pays 40 points and marks
        // slot 2. A second bottle of a kind still scores but leaves its slot at 1.
        BottleSlot[kBottleKinds[k].slot] = 1;
        BottleFade[k] = 0;
        if (SoundMode == 1) PlayEffect(SND_BOTTLE, 9);
        // Never absent for a frame: it jumps to its new place and fades in there.
        stage.place_bottle(k);
    }
}

void PaySetBonuses() {
    bool bottles_full = true;
    for (int k = 1; k <= kBottles; ++k) bottles_full = bottles_full && BottleSlot[k] == 1;
    // A full bottle row waits while the previous +200 display still shows.
    if (bottles_full && BottleSetShown != 1) {
        if (SoundMode == 1) PlayEffect(SND_SET_DONE, 14);
        BottleSetShown = 1;
        BottleSetFade = 255;
        // Emptying the row here keeps it from being paid again at the next call.
        for (int k = 1; k <= kBottles; ++k) BottleSlot[k] = 0;
        AddToScore(200);
    }
    bool flasks_full = true;
    for (int k = 1; k <= kFlaskSlots; ++k) flasks_full = flasks_full && FlaskSlot[k] == 1;
    // Flasks do not wait as bottles do: a full row pays even while its last display shows, and the
    // fade starts again from 255.
    if (flasks_full) {
        if (SoundMode == 1) PlayEffect(SND_SET_DONE, 14);
        FlaskSetShown = 1;
        FlaskSetFade = 255;
        for (int k = 1; k <= kFlaskSlots; ++k) FlaskSlot[k] = 0;
        AddToScore(500);
    }
}

void FadeSetDisplays() {
    if (BottleSetShown == 1) {
        if (BottleSetFade <= 2)
            BottleSetShown = 0;
        else
            BottleSetFade -= 2;
    }
    if (FlaskSetShown == 1) {
        if (FlaskSetFade <= 2)
            FlaskSetShown = 0;
        else
            FlaskSetFade -= 2;
    }
}

bool BonusInWindow(int k) {
    // An item with appear frame 500 is there in frames 501 to 899.
    return BonusAppearFrame[k] < FrameCounter && FrameCounter < BonusAppearFrame[k] + kBonusWindow;
}

void TakeBonusItems() {
    for (int k = 1; k <= kBonusItems; ++k) {
        if (!BonusInWindow(k) || !PlayerOver(kBonusKinds[k].sprite, BonusX[k], BonusY[k]) ||
            BonusTaken[k] != 0)
            continue;
        // Stops the item from paying again while the ghost stays over it within the window.
        BonusTaken[k] = 1;
        AddToScore(kBonusKinds[k].points);
        if (kBonusKinds[k].slot != 0) {
            FlaskSlot[kBonusKinds[k].slot] = 1;
            if (SoundMode == 1) PlayEffect(SND_FLASK, 18);
        } else {
            TimeBase += 10;  // the clock
            if (SoundMode != 0) PlayEffect(SND_CLOCK, 14);
        }
    }
}

int BonusFadeAt(std::int32_t d) {
    // A parabola in d: about 0 at d = 1, 255 at 200 and 3 at 399, so within the window the result
    // fits in 8 bits.
    const double value = kBonusFadeA * Power(d, kCurveExponent) + kBonusFadeB * d + kBonusFadeC;
    return TruncateToInteger(std::nearbyint(value));
}
