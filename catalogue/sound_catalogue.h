// The sound catalogue: the RIFF WAVE effects and the Ogg Vorbis music pieces of
// catalogue/sound_list.h, embedded back to back in number order. Sound n is always the n-th piece.
#pragma once
#include <cstddef>

#define EFFECT(number, name) inline constexpr int name = number;
#define MUSIC(number, name, composition) inline constexpr int name = number;
#include "catalogue/sound_list.h"
#undef EFFECT
#undef MUSIC

#define EFFECT(number, name) +1
#define MUSIC(number, name, composition) +1
inline constexpr int kSoundCount = 0
#include "catalogue/sound_list.h"
    ;
#undef EFFECT
#undef MUSIC

// Whether sound n (1..kSoundCount) is a music piece (Ogg Vorbis) rather than an effect (WAVE).
bool IsMusicPiece(int number);

// Where piece n (1..kSoundCount) starts inside the embedded set, and its exact length in bytes
// (the distance to the next piece's start, or to the end of the set for the last piece).
const unsigned char* SoundPieceData(int number);
std::size_t SoundPieceSize(int number);

// The three calls of every play: load (an effect again before every play, two-argument form),
// set the volume, play. Callers test SoundMode first.
void PlayEffect(int number, int volume);
// The same for a music piece: loaded with its exact length and flags 2, decoded whole. The
// pieces that can come next are then decoded ahead, in the background.
void PlayMusic(int number, int volume);
// Decodes music piece number ahead of its first load (nothing for a piece already loaded), at
// low priority unless it is loaded within moments (soon).
void PrepareMusicPiece(int number, bool soon = false);
