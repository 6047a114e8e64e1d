// Bringing the platform facilities up and down. Nothing here reports failure to the game:
// a facility that cannot start leaves its operations doing nothing.
#pragma once

// Start-up, called once each by StartProgram in this order, before any window exists.
void InitStrings();
void InitDrawing();
void InitArrays();
void InitFiles();
void InitEvents();
void InitWindows();

// Brought up by the title menu on its first visit; a second call of any does nothing.
void InitSprites();
void InitKeyboard();
void InitSound();
void EnableOggDecoder();

// The end path releases in this order; a release whose facility never started does nothing.
void FreeAllSounds();
void ReleaseKeyboard();
void CloseScreen();
void ReleaseSprites();
void CloseAllWindows();
void ReleaseEvents();
void CloseAllFiles();
void ReleaseStrings();
