// The embedded sound set and the two play forms every screen and stage uses.
#include "assets/sound_catalogue.h"

#include "platform/sound.h"

// The build embeds the 22 pieces back to back in one block, with a label at the start of each
// and one after the last.
extern "C" {
extern const unsigned char pelloran_sound_1[];
extern const unsigned char pelloran_sound_2[];
extern const unsigned char pelloran_sound_3[];
extern const unsigned char pelloran_sound_4[];
extern const unsigned char pelloran_sound_5[];
extern const unsigned char pelloran_sound_6[];
extern const unsigned char pelloran_sound_7[];
extern const unsigned char pelloran_sound_8[];
extern const unsigned char pelloran_sound_9[];
extern const unsigned char pelloran_sound_10[];
extern const unsigned char pelloran_sound_11[];
extern const unsigned char pelloran_sound_12[];
extern const unsigned char pelloran_sound_13[];
extern const unsigned char pelloran_sound_14[];
extern const unsigned char pelloran_sound_15[];
extern const unsigned char pelloran_sound_16[];
extern const unsigned char pelloran_sound_17[];
extern const unsigned char pelloran_sound_18[];
extern const unsigned char pelloran_sound_19[];
extern const unsigned char pelloran_sound_20[];
extern const unsigned char pelloran_sound_21[];
extern const unsigned char pelloran_sound_22[];
extern const unsigned char pelloran_sound_end[];
}

namespace {

const unsigned char* const kPieceStarts[kSoundCount + 1] = {
    pelloran_sound_1,  pelloran_sound_2,  pelloran_sound_3,  pelloran_sound_4,  pelloran_sound_5,
    pelloran_sound_6,  pelloran_sound_7,  pelloran_sound_8,  pelloran_sound_9,  pelloran_sound_10,
    pelloran_sound_11, pelloran_sound_12, pelloran_sound_13, pelloran_sound_14, pelloran_sound_15,
    pelloran_sound_16, pelloran_sound_17, pelloran_sound_18, pelloran_sound_19, pelloran_sound_20,
    pelloran_sound_21, pelloran_sound_22, pelloran_sound_end};

}  // namespace

const unsigned char* SoundPieceData(int number) {
    if (number < 1 || number > kSoundCount) return nullptr;
    return kPieceStarts[number - 1];
}

std::size_t SoundPieceSize(int number) {
    if (number < 1 || number > kSoundCount) return 0;
    return static_cast<std::size_t>(kPieceStarts[number] - kPieceStarts[number - 1]);
}

void PlayEffect(int number, int volume) {
    LoadSoundFromMemory(number, SoundPieceData(number));
    SetSoundVolume(number, volume);
    PlaySound(number);
}

void PrepareMusicPiece(int number, bool soon) {
    if (number >= SND_TITLE_MUSIC && number <= SND_STAGE5_MUSIC)
        PrepareMusic(SoundPieceData(number), SoundPieceSize(number), soon);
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
