// The decode ahead: one thread works through the queued pieces, those the game loads within
// moments first, the others at the lowest priority.
#include "platform/music_ahead.h"

#include <link.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/sound_loading.h"

namespace {

// True when [at, at + size) lies in a read-only part of the program or one of its libraries
// (the embedded pieces do): those bytes never change while the program runs.
bool InReadOnlyImage(const std::uint8_t* at, std::size_t size) {
    struct Range {
        std::uintptr_t begin, end;
        bool found;
    } range{reinterpret_cast<std::uintptr_t>(at), reinterpret_cast<std::uintptr_t>(at) + size,
            false};
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            auto& r = *static_cast<Range*>(data);
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& segment = info->dlpi_phdr[i];
                if (segment.p_type != PT_LOAD || (segment.p_flags & PF_W)) continue;
                const std::uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
                if (r.begin >= begin && r.end <= begin + segment.p_memsz) r.found = true;
            }
            return r.found ? 1 : 0;
        },
        &range);
    return range.found;
}

}  // namespace

PieceBytes::PieceBytes(const std::uint8_t* data, std::size_t size) : size_(size) {
    if (InReadOnlyImage(data, size)) {
        at_ = data;
    } else {
        copy_.assign(data, data + size);
        at_ = copy_.data();
    }
}

bool PieceBytes::Same(const std::uint8_t* data, std::size_t size) const {
    return size == size_ && (data == at_ || std::memcmp(data, at_, size) == 0);
}

namespace {

// The pieces, decoded one at a time on the thread, and kept until a load of the same bytes
// takes them.
class MusicAhead {
  public:
    ~MusicAhead() { Clear(); }

    // Queues the piece unless it is queued already; the oldest piece not taken goes when more
    // would wait than the game loads next.
    void Prepare(const std::uint8_t* data, std::size_t size, bool soon) {
        std::unique_lock lock(mutex_);
        if (Find(data, size) != pieces_.end()) return;
        auto piece = std::make_shared<Piece>();
        piece->bytes = std::make_shared<const PieceBytes>(data, size);
        piece->soon = soon;
        pieces_.push_back(std::move(piece));
        if (pieces_.size() > kMostWaiting && pieces_.front()->state != State::Decoding)
            pieces_.pop_front();
        if (running_) return;
        if (thread_.joinable()) thread_.join();  // it has left its loop already
        ShareHeapUnderAddressLimit();
        try {
            thread_ = std::thread([this] { DecodeQueued(); });
            running_ = true;
        } catch (const std::system_error&) {
            pieces_.clear();  // no thread to be had: each load decodes its piece itself
        }
    }

    // The samples decoded ahead from these bytes; null when they were not prepared or did not
    // decode. A decode at the game's own priority is waited for. One at low priority that is
    // not done within moments is given up instead, and the load decodes the piece itself: on a
    // busy machine the low priority could keep the load waiting for seconds.
    std::shared_ptr<const SoundData> Take(const std::uint8_t* data, std::size_t size,
                                          std::shared_ptr<const PieceBytes>& bytes) {
        std::unique_lock lock(mutex_);
        auto it = Find(data, size);
        if (it == pieces_.end()) return nullptr;
        const std::shared_ptr<Piece> piece = *it;
        const auto done = [&] { return piece->state == State::Done; };
        if (piece->state == State::Waiting && !piece->soon) {
            pieces_.erase(it);
            return nullptr;
        }
        if (!piece->soon && !changed_.wait_for(lock, kLowPriorityWait, done)) {
            // Not waited for either: the stop reaches the thread when it next runs.
            piece->stop = true;
            pieces_.erase(std::find(pieces_.begin(), pieces_.end(), piece));
            given_up_ = piece;
            return nullptr;
        }
        changed_.wait(lock, done);
        it = std::find(pieces_.begin(), pieces_.end(), piece);
        if (it != pieces_.end()) pieces_.erase(it);
        if (!piece->samples) return nullptr;
        bytes = piece->bytes;
        return std::move(piece->samples);
    }

    // -1 when the bytes are not prepared, else, once their decode is done, 1 when it gave
    // samples and 0 when it failed.
    int Await(const std::uint8_t* data, std::size_t size) {
        std::unique_lock lock(mutex_);
        auto it = Find(data, size);
        if (it == pieces_.end()) return -1;
        const std::shared_ptr<Piece> piece = *it;
        changed_.wait(lock, [&] { return piece->state == State::Done; });
        return piece->samples ? 1 : 0;
    }

    // Waits until a decode given up by a load has let go of its samples; false when there was
    // none to wait for.
    bool AwaitGivenUp() {
        std::unique_lock lock(mutex_);
        const std::shared_ptr<Piece> piece = std::move(given_up_);
        if (!piece || piece->state == State::Done) return false;
        changed_.wait(lock, [&] { return piece->state == State::Done; });
        return true;
    }

    // Drops every piece, with the one under way stopped.
    void Clear() {
        std::unique_lock lock(mutex_);
        std::erase_if(pieces_, [](const auto& piece) { return piece->state == State::Waiting; });
        for (const auto& piece : pieces_) piece->stop = true;
        changed_.wait(lock, [&] { return pieces_.empty() || !running_; });
        pieces_.clear();
        given_up_.reset();
        lock.unlock();
        if (thread_.joinable()) thread_.join();
    }

  private:
    enum class State { Waiting, Decoding, Done };
    struct Piece {
        std::shared_ptr<const PieceBytes> bytes;
        bool soon = false;  // loaded within moments: decoded at the game's own priority
        State state = State::Waiting;
        std::shared_ptr<const SoundData> samples;  // null until decoded, or when they failed
        std::atomic<bool> stop{false};             // its decode is given up
    };
    // The next stage's piece and the game over's.
    static constexpr std::size_t kMostWaiting = 2;
    // How long a load waits for a decode at low priority: about what the rest of a decode
    // that is nearly done takes.
    static constexpr std::chrono::milliseconds kLowPriorityWait{20};

    // The piece queued for these bytes, or the end.
    std::deque<std::shared_ptr<Piece>>::iterator Find(const std::uint8_t* data, std::size_t size) {
        return std::find_if(pieces_.begin(), pieces_.end(),
                            [&](const auto& piece) { return piece->bytes->Same(data, size); });
    }

    void DecodeQueued() {
        bool lowered = false;
        std::unique_lock lock(mutex_);
        for (;;) {
            const auto waiting = [](const auto& piece) { return piece->state == State::Waiting; };
            auto it = std::find_if(pieces_.begin(), pieces_.end(), [&](const auto& piece) {
                return waiting(piece) && piece->soon;
            });
            if (it == pieces_.end()) it = std::find_if(pieces_.begin(), pieces_.end(), waiting);
            if (it == pieces_.end()) break;
            const std::shared_ptr<Piece> piece = *it;
            if (!piece->soon && !lowered) {
                // The game's own thread and the sound output go first; the workers started for
                // a piece inherit the priority. (It cannot be raised again.)
                setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
                lowered = true;
            }
            piece->state = State::Decoding;
            lock.unlock();
            std::shared_ptr<SoundData> sound;
            try {
                sound = std::make_shared<SoundData>();
                if (!DecodeOgg(piece->bytes->data(), piece->bytes->size(), *sound, 64000000, 0,
                               &piece->stop))
                    sound.reset();
            } catch (const std::bad_alloc&) {
                sound.reset();
            }
            lock.lock();
            piece->samples = std::move(sound);
            piece->state = State::Done;
            changed_.notify_all();
        }
        running_ = false;
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::shared_ptr<Piece>> pieces_;
    std::thread thread_;
    bool running_ = false;
    std::shared_ptr<Piece> given_up_;  // the last decode a load gave up
};

MusicAhead& Ahead() {
    static MusicAhead ahead;
    return ahead;
}

}  // namespace

void QueueMusicAhead(const std::uint8_t* data, std::size_t size, bool soon) {
    Ahead().Prepare(data, size, soon);
}

std::shared_ptr<const SoundData> TakeMusicAhead(const std::uint8_t* data, std::size_t size,
                                                std::shared_ptr<const PieceBytes>& bytes) {
    return Ahead().Take(data, size, bytes);
}

int AwaitMusicAhead(const std::uint8_t* data, std::size_t size) {
    return Ahead().Await(data, size);
}

bool AwaitGivenUpMusicAhead() {
    return Ahead().AwaitGivenUp();
}

void ClearMusicAhead() {
    Ahead().Clear();
}
