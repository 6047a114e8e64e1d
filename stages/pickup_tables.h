// What each bottle and bonus item is: its sprite, its points, the status-bar slot it fills and
// the slot icon's place. Shared by the pick-ups and the drawing of the status bar.
#pragma once
#include "catalogue/sprite_catalogue.h"
#include "stages/stage_state.h"

struct ItemKind {
    int sprite;
    int points;
    int slot;  // the slot it marks; 0 for the clock, which marks none
};

// Bottles 1..5: red, yellow, blue, purple, green. The slots run from the most valuable to the
// least, so the slot is not the bottle's number.
inline constexpr ItemKind kBottleKinds[kBottles + 1] = {
    {0, 0, 0},
    {SPR_BOTTLE_RED, 50, 1},
    {SPR_BOTTLE_YELLOW, 20, 4},
    {SPR_BOTTLE_BLUE, 30, 3},
    {SPR_BOTTLE_PURPLE, 40, 2},
    {SPR_BOTTLE_GREEN, 10, 5},
};

// Bonus items 1..5: red flask, clock, green flask, blue flask, purple flask.
inline constexpr ItemKind kBonusKinds[kBonusItems + 1] = {
    {0, 0, 0},
    {SPR_FLASK_RED, 170, 1},
    {SPR_CLOCK, 50, 0},
    {SPR_FLASK_GREEN, 120, 3},
    {SPR_FLASK_BLUE, 150, 2},
    {SPR_FLASK_PURPLE, 100, 4},
};

// The icons of filled slots at y 563: bottle slots 1..5, flask slots 1..4.
struct SlotIcon {
    int sprite;
    int x;
};
inline constexpr int kSlotIconY = 563;
inline constexpr SlotIcon kBottleSlotIcons[kBottles + 1] = {
    {0, 0},
    {SPR_BOTTLE_RED, 174},
    {SPR_BOTTLE_PURPLE, 212},
    {SPR_BOTTLE_BLUE, 250},
    {SPR_BOTTLE_YELLOW, 288},
    {SPR_BOTTLE_GREEN, 326},
};
inline constexpr SlotIcon kFlaskSlotIcons[kFlaskSlots + 1] = {
    {0, 0},
    {SPR_FLASK_RED, 427},
    {SPR_FLASK_BLUE, 465},
    {SPR_FLASK_GREEN, 503},
    {SPR_FLASK_PURPLE, 541},
};
