// What the platform's own files share among themselves; not for the game.
#pragma once

void CloseAllWindowsNow();
void CloseScreenNow();
void FreeAllSpritesNow();
void FreeAllSoundsNow();
void CloseAllFilesNow();
bool OggDecoderEnabled();
void SetOggDecoderEnabled(bool enabled);
void StartSoundOutput();
void ResetKeyboard();
