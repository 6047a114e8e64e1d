// The rows of a stage's drawing step. Each stage calls them in its own order; later rows lie
// over earlier ones.
#include "catalogue/sprite_catalogue.h"
#include "platform/sprites.h"
#include "shell/game_state.h"
#include "stages/engine.h"
#include "stages/pickup_tables.h"

namespace {

// Draws a stage's rows from the shared state that the field steps and contact tests leave behind.
// Some rows also change that state: AdvanceBottleFades raises the bottle fades, DrawBonusItems
// writes BonusFade, and DrawPlayer carries a death on through FadeOutPlayer to EndPlayerDeath.
// Calling one of these twice in a frame, or leaving it out, therefore changes play and not only
// the picture.
constexpr int kSlots = 9;

void DrawBottleIcons(int opacity) {
    for (int s = 1; s <= kBottles; ++s)
        DrawSpriteBlended(kBottleSlotIcons[s].sprite, kBottleSlotIcons[s].x, kSlotIconY, opacity);
}

void DrawFlaskIcons(int opacity) {
    for (int s = 1; s <= kFlaskSlots; ++s)
        DrawSpriteBlended(kFlaskSlotIcons[s].sprite, kFlaskSlotIcons[s].x, kSlotIconY, opacity);
}

}  // namespace

void DrawSlotFrames() {
    for (int s = 1; s <= kSlots; ++s) DrawSpriteBlended(SPR_SLOT_FRAME, SlotX[s], SlotY[s], 205);
}

// The icon tables are indexed by slot, not by bottle number: a yellow bottle is kind 2 but fills
// slot 4, so its icon stands at x 288.
void DrawFilledSlots() {
    for (int s = 1; s <= kBottles; ++s)
        if (BottleSlot[s] == 1)
            DrawSpriteBlended(kBottleSlotIcons[s].sprite, kBottleSlotIcons[s].x, kSlotIconY, 255);
    for (int s = 1; s <= kFlaskSlots; ++s)
        if (FlaskSlot[s] == 1)
            DrawSpriteBlended(kFlaskSlotIcons[s].sprite, kFlaskSlotIcons[s].x, kSlotIconY, 255);
}

void DrawSetDisplays() {
    // The whole row of icons fades with the display, whatever the slots hold now.
    struct Caption {
        int x;
        int first_digit;
    };
    // Needs the digit sprites to be numbered in a row from SPR_DIGIT_0. With {231, 2} the plus
    // stands at x 231, the 2 at 243 and the zeros at 257 and 275.
    const auto draw_caption = [](Caption caption, int opacity) {
        DrawSpriteBlended(SPR_PLUS, caption.x, 574, opacity);
        DrawSpriteBlended(SPR_DIGIT_0 + caption.first_digit, caption.x + 12, 572, opacity);
        DrawSpriteBlended(SPR_DIGIT_0, caption.x + 26, 572, opacity);
        DrawSpriteBlended(SPR_DIGIT_0, caption.x + 44, 572, opacity);
    };
    if (BottleSetShown == 1) {
        DrawBottleIcons(BottleSetFade);
        draw_caption({231, 2}, BottleSetFade);  // +200
    }
    if (FlaskSetShown == 1) {
        DrawFlaskIcons(FlaskSetFade);
        draw_caption({469, 5}, FlaskSetFade);  // +500
    }
}

// From 0, where ResetPickups and TakeBottles put it, a fade reaches its end value after 127 calls.
void AdvanceBottleFades() {
    // Stops at 254, not 255.
    for (int k = 1; k <= kBottles; ++k)
        if (BottleFade[k] <= 253) BottleFade[k] += 2;
}

void DrawBottles() {
    for (int k = 1; k <= kBottles; ++k)
        DrawSpriteBlended(kBottleKinds[k].sprite, BottleX[k], BottleY[k], BottleFade[k]);
}

void DrawBonusItems() {
    for (int k = 1; k <= kBonusItems; ++k) {
        // Keeps the frame difference between 1 and 399. At 0 the curve gives -3, which the 8-bit
        // cast would turn into an almost opaque 253.
        if (!BonusInWindow(k)) continue;
        // A taken item is still drawn, unseen, until its window closes.
        BonusFade[k] = static_cast<std::uint8_t>(
            BonusTaken[k] == 0 ? BonusFadeAt(FrameCounter - BonusAppearFrame[k]) : 0);
        DrawSpriteBlended(kBonusKinds[k].sprite, BonusX[k], BonusY[k], BonusFade[k]);
    }
}

void DrawEnemies() {
    for (int k = 1; k <= kEnemies; ++k) {
        const int opacity = EnemyDying[k] == 0 ? 255 : EnemyFade[k];
        // Walking up or down leaves EnemyFacing as it was, so the last sideways sprite stays; with
        // a value other than 1 or 2 nothing is drawn.
        if (EnemyFacing[k] == 1) DrawSpriteBlended(EnemySpriteRight, EnemyX[k], EnemyY[k], opacity);
        if (EnemyFacing[k] == 2) DrawSpriteBlended(EnemySpriteLeft, EnemyX[k], EnemyY[k], opacity);
    }
}

void DrawBolt() {
    static constexpr int kBoltByDirection[5] = {0, SPR_BOLT_RIGHT, SPR_BOLT_LEFT, SPR_BOLT_UP,
                                                SPR_BOLT_DOWN};
    if (ShotDir >= kDirRight && ShotDir <= kDirDown)
        DrawSpriteBlended(kBoltByDirection[ShotDir], ShotX, ShotY, 255);
}

void DrawStatusDigits() {
    DrawDigitRow(ScoreText, 654);
    DrawDigitRow(TimeText, 355);
}

void DrawPlayer(const StageTable& stage) {
    if (PlayerFadeState == 0) {
        // Only a latched Right shows the right-facing ghost; up, down and no direction face left.
        DrawSpriteBlended(MoveRight == 1 ? PlayerSpriteRight : PlayerSpriteLeft, PlayerX, PlayerY,
                          255);
    } else if (PlayerFadeState == 1) {
        if (FadeOutPlayer()) EndPlayerDeath(stage);
    }
}

bool FadeOutPlayer() {
    // PlayerFade must be 0 when a vanishing begins, because StartPlayerDeath does not clear it;
    // EndPlayerDeath does so afterwards. From 0 the ghost is drawn at 253 first and at 1 in the
    // 127th call, which returns true.
    if (PlayerFade <= 253) PlayerFade += 2;
    DrawSpriteBlended(PlayerSpriteRight, PlayerFadeX, PlayerFadeY, 255 - PlayerFade);
    return PlayerFade >= 254;
}

void DrawHearts() {
    // Hearts stand at x 16, 41, 66, 91 and 116; a sixth life has none, and with no lives left the
    // loop does not run.
    for (int i = 1; i <= Lives && i <= 5; ++i) DrawSpriteBlended(SPR_HEART, 25 * i - 9, 569, 253);
}

void DrawLevelBanner(const StageTable& stage) {
    if (FrameCounter > 400) return;
    const int opacity = LevelBannerOpacity(FrameCounter);
    DrawSpriteBlended(SPR_LEVEL_TEXT, 348, 291, opacity);
    DrawSpriteBlended(stage.level_digit, 443, 291, opacity);
}

void DrawPauseSign() {
    if (Paused == 1) DrawSpriteBlended(SPR_PAUSE_TEXT, 356, 291, 255);
}

void DrawSceneryList(const std::int32_t* xs, const std::int32_t* ys, int first, int last,
                     int sprite, int opacity) {
    for (int i = first; i <= last; ++i) DrawSpriteBlended(sprite, xs[i], ys[i], opacity);
}
