// Numbered sounds loaded from memory (RIFF WAVE copied, Ogg Vorbis decoded whole), played once.
#pragma once
#include <cstddef>
#include <memory>

// Loads RIFF WAVE data (size unused) or an Ogg Vorbis stream of exactly size bytes. The old
// sound under the number is replaced only when the new one loaded completely.
void LoadSoundFromMemory(int number, const void* data, std::size_t size = 0, int flags = 0);
// Starts decoding an Ogg Vorbis piece the game will load later, in the background at low
// priority (at the game's own when it is loaded within moments: soon), so that the load of the
// same bytes takes the samples instead of decoding them. Traces nothing, and decodes nothing
// where no sound is heard; bytes outside the program's own read-only image are copied first.
void PrepareMusic(const void* data, std::size_t size, bool soon = false);
// 0..100 (clamped), an amplitude factor of volume / 100; 0 is silence.
void SetSoundVolume(int number, int volume);
// Restarts the sound from its beginning and plays it once.
void PlaySound(int number);
// Stops the sound and puts it back to its start.
void StopSound(int number);

// Test views of a numbered sound; false (or null) when the number holds none.
struct SoundData;
bool SoundState(int number, bool& playing, double& position, int& volume,
                std::size_t& sample_count);
std::shared_ptr<const SoundData> SoundSamples(int number);
// -1 when PrepareMusic holds nothing of these bytes (never prepared, or taken by a load), else
// once their decode is done 1 when it gave samples, 0 when it failed.
int AwaitPreparedMusic(const void* data, std::size_t size);
