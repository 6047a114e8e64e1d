// Starting and releasing the facilities. The window, screen, file and text facilities need no
// start of their own here; the sound output and the Ogg reader do.
#include "platform/lifecycle.h"

#include "platform/internal.h"

namespace {
bool sprites_ready = false;
bool keyboard_ready = false;
bool sound_ready = false;
}  // namespace

void InitStrings() {}
void InitDrawing() {}
void InitArrays() {}
void InitFiles() {}
void InitEvents() {}
void InitWindows() {}

void InitSprites() {
    sprites_ready = true;
}

void InitKeyboard() {
    if (keyboard_ready) return;
    keyboard_ready = true;
    ResetKeyboard();
}

void InitSound() {
    if (sound_ready) return;
    sound_ready = true;
    StartSoundOutput();
}

void EnableOggDecoder() {
    SetOggDecoderEnabled(true);
}

void FreeAllSounds() {
    FreeAllSoundsNow();
    sound_ready = false;
}

void ReleaseKeyboard() {
    ResetKeyboard();
    keyboard_ready = false;
}

void CloseScreen() {
    CloseScreenNow();
}

void ReleaseSprites() {
    FreeAllSpritesNow();
    sprites_ready = false;
}

void CloseAllWindows() {
    CloseAllWindowsNow();
}
void ReleaseEvents() {}
void CloseAllFiles() {
    CloseAllFilesNow();
}
void ReleaseStrings() {}
