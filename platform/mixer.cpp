// The mixer: every playing voice added into the device's output at its gain, resampled to the
// output rate, the game's requests applied at the output frame they belong to, the fade that
// ends a cut voice, and the volume scale.
#include "platform/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>

namespace {

// Requests kept back for a device that has stopped pulling blocks are applied at once beyond
// this many, so that they never pile up.
constexpr std::size_t kMostQueued = 4096;

// The sound's channel an output channel plays: a mono sound on every one.
int SourceChannel(const SoundData& data, int output_channel) {
    return data.channels == 1 ? 0 : std::min(output_channel, data.channels - 1);
}

float SampleAt(const SoundData& data, double position, int output_channel) {
    const std::size_t frames = data.samples.size() / static_cast<std::size_t>(data.channels);
    const std::size_t at = static_cast<std::size_t>(position);
    if (at >= frames) return 0.0f;
    return data.samples[at * static_cast<std::size_t>(data.channels) +
                        SourceChannel(data, output_channel)];
}

}  // namespace

Mixer& TheMixer() {
    static Mixer mixer;
    return mixer;
}

void Mixer::SetOutputFormat(int rate, int channels, std::size_t block_frames) {
    rate_ = rate > 0 ? rate : 44100;
    channels_ = channels > 0 ? channels : 2;
    block_frames_ = block_frames;
    offset_set_ = false;
    const int fade_frames = std::max(1, static_cast<int>(rate_ * kFadeSeconds));
    fade_.resize(static_cast<std::size_t>(fade_frames));
    for (int k = 0; k < fade_frames; ++k)
        fade_[static_cast<std::size_t>(k)] =
            static_cast<float>(0.5 + 0.5 * std::cos(3.14159265358979323846 * k / fade_frames));
    for (Voice* voice : voices_) voice->tail.left = 0;
    // Mixed on the device's own thread, a block has no one to hand a failure to: its storage is
    // taken here, on the game's thread, before the device starts pulling blocks.
    accumulator_.reserve(block_frames_ * static_cast<std::size_t>(channels_));
}

void Mixer::Enqueue(Request request) {
    Voice& voice = *request.voice;
    if (request.kind != Request::kGain) {
        ++voice.pending;
        voice.pending_playing = request.kind == Request::kPlay;
    }
    requests_.push_back(std::move(request));
    // Mixed in step with the game (or by nothing at all), a request takes effect at once.
    if (block_frames_ == 0 || requests_.size() - applied_ > kMostQueued) {
        placed_ = requests_.size();
        while (applied_ < placed_) Apply(requests_[applied_++], clock_);
        JoinRestarts();
    }
}

void Mixer::Load(Voice& voice, std::shared_ptr<const SoundData> data, std::int64_t at) {
    Enqueue(Request{Request::kLoad, &voice, at, 0, 1.0, std::move(data)});
}
void Mixer::SetGain(Voice& voice, double gain, std::int64_t at) {
    Enqueue(Request{Request::kGain, &voice, at, 0, gain, nullptr});
}
void Mixer::Play(Voice& voice, std::int64_t at) {
    Enqueue(Request{Request::kPlay, &voice, at, 0, 1.0, nullptr});
}
void Mixer::Stop(Voice& voice, std::int64_t at) {
    Enqueue(Request{Request::kStop, &voice, at, 0, 1.0, nullptr});
}

void Mixer::Collect(std::vector<std::shared_ptr<const SoundData>>& freed) {
    for (std::size_t i = 0; i < applied_; ++i)
        if (requests_[i].data) freed.push_back(std::move(requests_[i].data));
    requests_.erase(requests_.begin(), requests_.begin() + static_cast<std::ptrdiff_t>(applied_));
    placed_ -= applied_;
    applied_ = 0;
    for (Voice* voice : voices_)
        if (voice->tail.left == 0 && voice->tail.data) freed.push_back(std::move(voice->tail.data));
}

void Mixer::Clear(std::vector<std::shared_ptr<const SoundData>>& freed) {
    for (Request& request : requests_)
        if (request.data) freed.push_back(std::move(request.data));
    requests_.clear();
    placed_ = applied_ = 0;
    for (Voice* voice : voices_) {
        if (voice->data) freed.push_back(std::move(voice->data));
        if (voice->tail.data) freed.push_back(std::move(voice->tail.data));
    }
    voices_.clear();
}

// The game's time and the output's run at about the same pace from different starts, so each
// request is placed at its game time plus one offset, which keeps the distances between the
// requests (an effect restarted in every frame joins its own start every 735 frames). The
// offset follows the output's clock without jumps the player hears. "Late" is how far the block
// being mixed stands past a request's game time: the least offset that still places the request
// in this block; the peak is the largest late of the requests lately.
// - The first request goes one block after the block that first sees it: whatever the phase of
//   the game's frames against the device's blocks, the ones after it then fit.
// - A request that follows a frame or more without any (a tap, not a sound restarted frame
//   after frame) takes the peak plus a small margin, the peak forgetting 1/64 of the time
//   between (all of it when the output stood still): there the offset comes down to what the
//   device's blocks need, or up, and nothing sounding hears the change.
// - Within a run of requests frame after frame the offset stays, so the restarts stay exact,
//   unless the clocks drift apart: it rises a quarter of the way to the peak plus the margin at
//   a time, and comes down an eighth of the excess at a time once it stands more than four
//   blocks above the request. A request later than the offset is placed at once, at the
//   block's start; one a block or more later (the game stood still in a pause or a long load),
//   or eight blocks early (the output stood still), ties the clocks anew as the first did.
void Mixer::PlaceRequests(std::int64_t block_start) {
    const auto block = static_cast<std::int64_t>(block_frames_);
    const std::int64_t margin = block / 8;
    const std::int64_t frame = rate_ / 60;
    for (; placed_ < requests_.size(); ++placed_) {
        Request& request = requests_[placed_];
        const std::int64_t late = block_start - request.stamp;
        const std::int64_t since = request.stamp - last_stamp_;
        if (!offset_set_) {
            offset_ = late + block;
            peak_ = late;
            offset_set_ = true;
        } else if (since > frame) {
            peak_ = offset_ - late > 8 * block ? late : std::max(late, peak_ - since / 64);
            offset_ = peak_ + margin;
        } else if (late - offset_ >= block || offset_ - late > 8 * block) {
            offset_ = late + block;
            peak_ = late;
        } else {
            peak_ = std::max(peak_, late);
            if (late > offset_)
                offset_ = late;
            else if (peak_ + margin > offset_)
                offset_ += (peak_ + margin - offset_ + 3) / 4;
            else if (offset_ - late > 4 * block)
                offset_ -= (offset_ - late - 4 * block + 7) / 8;
        }
        last_stamp_ = request.stamp;
        request.at = std::max(request.stamp + offset_, last_at_);
        last_at_ = request.at;
    }
}

void Mixer::Cut(Voice& voice, Request& request, std::int64_t at) {
    Tail& tail = voice.tail;
    // A voice that has not sounded since its start (started at this same frame, or ended) leaves
    // nothing to fade; the tail of an earlier cut goes on.
    if (!voice.playing || voice.position == 0) return;
    // The tail's old samples leave through the request, to be freed on the game's thread.
    tail.data.swap(request.data);
    tail.data = voice.data;
    tail.position = voice.position;
    tail.gain = static_cast<float>(voice.gain);
    tail.left = static_cast<int>(fade_.size());
    tail.joins = false;
    tail.restarted = false;
    tail.cut_at = at;
}

void Mixer::Apply(Request& request, std::int64_t at) {
    Voice& voice = *request.voice;
    switch (request.kind) {
        case Request::kGain:
            voice.gain = request.gain;
            return;
        case Request::kLoad: {
            std::shared_ptr<const SoundData> incoming;
            incoming.swap(request.data);
            Cut(voice, request, at);
            voice.data.swap(incoming);
            // The old samples leave through the request; when the request carries the tail's
            // older ones instead, the tail holds these, and letting go of them frees nothing.
            if (!request.data) request.data.swap(incoming);
            voice.position = 0;
            voice.playing = false;
            voice.gain = 1.0;
            break;
        }
        case Request::kPlay:
            Cut(voice, request, at);
            voice.position = 0;
            voice.playing = true;
            if (voice.tail.left > 0 && voice.tail.cut_at == at) voice.tail.restarted = true;
            break;
        case Request::kStop:
            Cut(voice, request, at);
            voice.position = 0;
            voice.playing = false;
            break;
    }
    --voice.pending;
}

// Once every request of a frame is applied: a voice cut and started again at that frame joins
// its old wave, whatever its volume ended up as.
void Mixer::JoinRestarts() {
    for (Voice* voice : voices_) {
        Tail& tail = voice->tail;
        if (!tail.restarted) continue;
        tail.restarted = false;
        if (!voice->playing || voice->position != 0 || tail.left == 0) continue;
        tail.joins = true;
        const int channels = std::min(channels_, Tail::kStepChannels);
        for (int c = 0; c < channels; ++c)
            tail.step[c] = SampleAt(*tail.data, tail.position, c) * tail.gain -
                           SampleAt(*voice->data, 0, c) * static_cast<float>(voice->gain);
    }
}

void Mixer::MixVoice(Voice& voice, std::size_t from, std::size_t to) {
    // A sound at volume 0 is silent but plays on: it keeps its place and ends on time.
    if (!voice.playing) return;
    const SoundData& data = *voice.data;
    const std::size_t sound_frames = data.samples.size() / static_cast<std::size_t>(data.channels);
    const double step = static_cast<double>(data.rate) / rate_;
    const float gain = static_cast<float>(voice.gain);
    for (std::size_t f = from; f < to; ++f) {
        const std::size_t at = static_cast<std::size_t>(voice.position);
        if (at >= sound_frames) {
            voice.playing = false;
            voice.position = 0;
            return;
        }
        const std::int16_t* frame = &data.samples[at * data.channels];
        for (int c = 0; c < channels_; ++c) {
            accumulator_[f * channels_ + c] += frame[SourceChannel(data, c)] * gain;
        }
        voice.position += step;
    }
}

void Mixer::MixTail(Tail& tail, std::size_t from, std::size_t to) {
    const int fade_frames = static_cast<int>(fade_.size());
    if (tail.joins) {
        const int channels = std::min(channels_, Tail::kStepChannels);
        for (std::size_t f = from; f < to && tail.left > 0; ++f, --tail.left) {
            const float w = fade_[static_cast<std::size_t>(fade_frames - tail.left)];
            for (int c = 0; c < channels; ++c) accumulator_[f * channels_ + c] += tail.step[c] * w;
        }
        return;
    }
    const SoundData& data = *tail.data;
    const double step = static_cast<double>(data.rate) / rate_;
    for (std::size_t f = from; f < to && tail.left > 0; ++f, --tail.left) {
        const float w = fade_[static_cast<std::size_t>(fade_frames - tail.left)] * tail.gain;
        for (int c = 0; c < channels_; ++c)
            accumulator_[f * channels_ + c] += SampleAt(data, tail.position, c) * w;
        tail.position += step;
    }
}

void Mixer::Mix(std::int16_t* out, std::size_t frames) {
    const std::size_t count = frames * static_cast<std::size_t>(channels_);
    if (count > accumulator_.capacity()) {
        // A block larger than the device said it would pull: silence where memory is short.
        try {
            accumulator_.reserve(count);
        } catch (const std::bad_alloc&) {
            std::fill(out, out + count, std::int16_t{0});
            clock_ += static_cast<std::int64_t>(frames);
            return;
        }
    }
    accumulator_.assign(count, 0.0f);
    const std::int64_t start = clock_;
    PlaceRequests(start);
    std::size_t f = 0;
    while (f < frames) {
        if (applied_ < placed_ && requests_[applied_].at <= start + static_cast<std::int64_t>(f)) {
            while (applied_ < placed_ &&
                   requests_[applied_].at <= start + static_cast<std::int64_t>(f))
                Apply(requests_[applied_++], start + static_cast<std::int64_t>(f));
            JoinRestarts();
        }
        std::size_t end = frames;
        if (applied_ < placed_)
            end = std::min(frames, static_cast<std::size_t>(requests_[applied_].at - start));
        for (Voice* voice : voices_) {
            MixVoice(*voice, f, end);
            if (voice->tail.left > 0) MixTail(voice->tail, f, end);
        }
        f = end;
    }
    clock_ += static_cast<std::int64_t>(frames);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = static_cast<std::int16_t>(std::clamp(accumulator_[i], -32768.0f, 32767.0f));
}

std::int32_t VolumeLevelHundredths(int volume) {
    volume = std::clamp(volume, 0, 100);
    if (volume == 0) return std::numeric_limits<std::int32_t>::min();
    // The small lift keeps exact levels such as -20.00 dB from slipping a hundredth down.
    return static_cast<std::int32_t>(std::floor(2000.0 * std::log10(volume / 100.0) + 1e-9));
}

double VolumeGain(int volume) {
    const std::int32_t level = VolumeLevelHundredths(volume);
    if (level == std::numeric_limits<std::int32_t>::min()) return 0.0;
    return std::pow(10.0, level / 2000.0);
}
