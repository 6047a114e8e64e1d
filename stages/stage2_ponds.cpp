// The two teleport ponds: a ghost that stands in the middle of one fades out there and comes out
// just below the other, one point richer. Fade states 2 (into pond 1) and 3 (into pond 2).
#include "catalogue/sound_catalogue.h"
#include "catalogue/sprite_catalogue.h"
#include "platform/sprites.h"
#include "shell/game_state.h"
#include "stages/stage2.h"
#include "stages/stage_state.h"

namespace {

struct Pond {
    int k;              // its element of TeleportPondX/Y
    std::int8_t state;  // the fade state it starts
    std::int32_t arrival_x;
    std::int32_t arrival_y;
};
const Pond kPonds[] = {
    {1, 2, kPond1ArrivalX, kPond1ArrivalY},
    {2, 3, kPond2ArrivalX, kPond2ArrivalY},
};

void ArriveFrom(const Pond& pond) {
    PlayerFadeState = 0;
    PlayerFade = 0;
    PlayerX = pond.arrival_x;
    PlayerY = pond.arrival_y;
    // The bolt leaves the field with the ghost; ShotDir is kept, so a bolt in flight finishes
    // its course off the screen before the next one can be fired.
    ShotX = kParkedBolt;
    ShotY = kParkedBolt;
    AddToScore(1);
    MoveRight = MoveLeft = MoveUp = MoveDown = 0;
    if (SoundMode != 0) PlayEffect(SND_TELEPORT, 30);
}

}  // namespace

void TestPondEntries() {
    for (const Pond& pond : kPonds) {
        if (!PlayerStandsOver(SPR_POND, TeleportPondX[pond.k], TeleportPondY[pond.k])) continue;
        // A dying ghost enters no pond. The unseen ghost fading into pond 2 may still walk on
        // into pond 1, which then takes over the fade where it stands.
        if (PlayerFadeState == pond.state || PlayerFadeState == 1) continue;
        PlayerFadeX = PlayerX;
        PlayerFadeY = PlayerY;
        PlayerFadeState = pond.state;
        if (SoundMode == 1) PlayEffect(SND_TELEPORT, 30);
    }
}

void FadeIntoPonds() {
    for (const Pond& pond : kPonds) {
        if (PlayerFadeState != pond.state) continue;
        if (FadeOutPlayer()) ArriveFrom(pond);
    }
}
