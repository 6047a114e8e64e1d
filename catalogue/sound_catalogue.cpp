// The embedded sound set and the two play forms every screen and stage uses.
#include "catalogue/sound_catalogue.h"

#include "platform/sound.h"

// The build embeds the pieces back to back in one block, with a label at the start of each
// and one after the last.
#define EFFECT(number, name) extern const unsigned char pelloran_sound_##number[];
#define MUSIC(number, name, composition) EFFECT(number, name)
extern "C" {
#include "catalogue/sound_list.h"
extern const unsigned char pelloran_sound_end[];
}
#undef EFFECT
#undef MUSIC

namespace {

struct Piece {
    int number;
    bool music;
    const unsigned char* start;
};

#define EFFECT(number, name) {number, false, pelloran_sound_##number},
#define MUSIC(number, name, composition) {number, true, pelloran_sound_##number},
constexpr Piece kPieces[] = {
#include "catalogue/sound_list.h"
    {kSoundCount + 1, false, pelloran_sound_end}};
#undef EFFECT
#undef MUSIC

// The list numbers its pieces 1, 2, 3, ... with the effects first, as the build embeds them.
constexpr bool NumberedInOrder() {
    for (int i = 0; i <= kSoundCount; ++i) {
        if (kPieces[i].number != i + 1) return false;
        if (i > 0 && kPieces[i - 1].music && !kPieces[i].music && i < kSoundCount) return false;
    }
    return true;
}
static_assert(NumberedInOrder(),
              "catalogue/sound_list.h numbers its pieces 1, 2, 3, ..., effects first");

}  // namespace

bool IsMusicPiece(int number) {
    return number >= 1 && number <= kSoundCount && kPieces[number - 1].music;
}

const unsigned char* SoundPieceData(int number) {
    if (number < 1 || number > kSoundCount) return nullptr;
    return kPieces[number - 1].start;
}

std::size_t SoundPieceSize(int number) {
    if (number < 1 || number > kSoundCount) return 0;
    return static_cast<std::size_t>(kPieces[number].start - kPieces[number - 1].start);
}

void PlayEffect(int number, int volume) {
    LoadSoundFromMemory(number, SoundPieceData(number));
    SetSoundVolume(number, volume);
    PlaySound(number);
}

void PrepareMusicPiece(int number, bool soon) {
    if (IsMusicPiece(number)) PrepareMusic(SoundPieceData(number), SoundPieceSize(number), soon);
}

void PlayMusic(int number, int volume) {
    LoadSoundFromMemory(number, SoundPieceData(number), SoundPieceSize(number), 2);
    SetSoundVolume(number, volume);
    PlaySound(number);
    // What can come next: after the title a new game's first stage; after a stage the next one
    // (stage 5 goes round to stage 1) or the game over; after the game over the title.
    if (number == SND_TITLE_MUSIC) PrepareMusicPiece(SND_STAGE1_MUSIC);
    if (number >= SND_STAGE1_MUSIC && number <= SND_STAGE5_MUSIC) {
        PrepareMusicPiece(number == SND_STAGE5_MUSIC ? SND_STAGE1_MUSIC : number + 1);
        PrepareMusicPiece(SND_GAME_OVER_MUSIC);
    }
    if (number == SND_GAME_OVER_MUSIC) PrepareMusicPiece(SND_TITLE_MUSIC);
}
