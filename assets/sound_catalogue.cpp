// The embedded sound set and the two play forms every screen and stage uses.
#include "assets/sound_catalogue.h"

#include "platform/sound.h"

// Until the build embeds the generated pieces, every piece is empty: the calls are still made,
// and the loads fail quietly, so the game runs silently.
const unsigned char* SoundPieceData(int /*number*/) {
    return nullptr;
}

std::size_t SoundPieceSize(int /*number*/) {
    return 0;
}

void PlayEffect(int number, int volume) {
    LoadSoundFromMemory(number, SoundPieceData(number));
    SetSoundVolume(number, volume);
    PlaySound(number);
}

void PlayMusic(int number, int volume) {
    LoadSoundFromMemory(number, SoundPieceData(number), SoundPieceSize(number), 2);
    SetSoundVolume(number, volume);
    PlaySound(number);
}
