// The sound catalogue: 15 RIFF WAVE effects and 7 Ogg Vorbis music pieces, embedded back to
// back in number order. Sound n is always the n-th piece.
#pragma once
#include <cstddef>

inline constexpr int SND_FALL = 1;
inline constexpr int SND_BOLT = 2;
inline constexpr int SND_ENEMY_GONE = 3;
inline constexpr int SND_BOTTLE = 4;
inline constexpr int SND_FLASK = 5;
inline constexpr int SND_BOLT_HIT = 6;
inline constexpr int SND_CLOCK = 7;
inline constexpr int SND_CAUGHT = 8;
inline constexpr int SND_STAGE_START = 9;
inline constexpr int SND_CLICK = 10;
inline constexpr int SND_TELEPORT = 11;
inline constexpr int SND_CROSS = 12;
inline constexpr int SND_SET_DONE = 13;
inline constexpr int SND_TIMED_EVENT_A = 14;
inline constexpr int SND_TIMED_EVENT_B = 15;
inline constexpr int SND_TITLE_MUSIC = 16;
inline constexpr int SND_GAME_OVER_MUSIC = 17;
inline constexpr int SND_STAGE1_MUSIC = 18;
inline constexpr int SND_STAGE2_MUSIC = 19;
inline constexpr int SND_STAGE3_MUSIC = 20;
inline constexpr int SND_STAGE4_MUSIC = 21;
inline constexpr int SND_STAGE5_MUSIC = 22;
inline constexpr int kSoundCount = 22;

// Where piece n (1..22) starts inside the embedded set, and its exact length in bytes (the
// distance to the next piece's start, or to the end of the set for piece 22).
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
