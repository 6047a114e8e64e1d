// Music pieces decoded ahead of their load, on a thread of their own, for the numbered sounds
// (sound.cpp): the game asks for a piece it will load soon, and the load of the same bytes
// takes the samples instead of decoding them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sound_data.h"

// The bytes an Ogg Vorbis piece was decoded from, to tell a later load of the same piece: only
// pointed at where they cannot change (the embedded pieces), else copied.
class PieceBytes {
  public:
    PieceBytes(const std::uint8_t* data, std::size_t size);
    const std::uint8_t* data() const { return at_; }
    std::size_t size() const { return size_; }
    bool Same(const std::uint8_t* data, std::size_t size) const;

  private:
    const std::uint8_t* at_;
    std::size_t size_;
    std::vector<std::uint8_t> copy_;
};

// Queues the piece for decoding unless it is queued already, at low priority (at the game's
// own when soon); the oldest piece not taken goes when more would wait than the game loads
// next. Where no thread can be had, nothing is queued and each load decodes its own piece.
void QueueMusicAhead(const std::uint8_t* data, std::size_t size, bool soon);
// The samples decoded ahead from these bytes, which then leave the queue, with the bytes they
// came from; null when they were not queued or did not decode. A decode at the game's own
// priority is waited for; one at low priority that is not done within moments is given up, and
// the load decodes the piece itself.
std::shared_ptr<const SoundData> TakeMusicAhead(const std::uint8_t* data, std::size_t size,
                                                std::shared_ptr<const PieceBytes>& bytes);
// Waits until the decode a load last gave up (see TakeMusicAhead), told to stop, has let go of
// the samples it was writing: a load that found no memory for its own then tries once more.
// False when no such decode was still under way.
bool AwaitGivenUpMusicAhead();
// -1 when the bytes are not queued, else, once their decode is done, 1 when it gave samples
// and 0 when it failed.
int AwaitMusicAhead(const std::uint8_t* data, std::size_t size);
// Drops every piece, with the one under way stopped, and ends the thread.
void ClearMusicAhead();
