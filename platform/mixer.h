// The mixer behind the numbered sounds: every playing sound is added into the device's output
// at its own volume, resampled to the output rate. The device's audio thread calls Mix; the
// game's thread makes its requests (load, volume, play, stop) only under the device's audio
// lock, and the mixer applies each at the output frame of the game frame that made it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sound_data.h"

class Mixer {
  public:
    // What sounds now, and how what sounded before it ends: a voice that is stopped, loaded
    // anew or restarted while it sounds is not cut in one sample (a click) but faded out over
    // kFadeSeconds. Cut in the middle of its wave, it goes on fading from where it was; started
    // again at the very frame it was cut, it starts from its first sample at once, and only the
    // step between where the old wave stood and where the new one begins is faded out, so that a
    // sound restarted every frame and made to join its own start runs on as one steady tone.
    struct Tail {
        std::shared_ptr<const SoundData> data;
        double position = 0;
        float gain = 0;
        int left = 0;            // frames of the fade still to come; 0 once it has faded
        bool joins = false;      // only the step is faded (in `step`, per output channel)
        bool restarted = false;  // the voice started again at the frame it was cut
        std::int64_t cut_at = -1;
        static constexpr int kStepChannels = 8;  // all that SDL opens
        float step[kStepChannels] = {};          // per output channel
    };
    struct Voice {
        std::shared_ptr<const SoundData> data;
        double position = 0;  // in frames of the sound
        bool playing = false;
        double gain = 1.0;
        Tail tail;
        // Requests made and not applied yet, and whether the last of them leaves it playing.
        int pending = 0;
        bool pending_playing = false;
    };
    static constexpr double kFadeSeconds = 0.0025;

    Mixer() { SetOutputFormat(44100, 2); }

    // Output format the device asked for; until then 44100 Hz stereo. `block_frames` is the
    // size of the device's blocks when it mixes on a thread of its own: requests then take
    // effect within about a block, each at the output frame that keeps its distance in time
    // from the requests before it, instead of all at the start of the next block (which would
    // restart an effect played every frame at the block's pace, not the game's). 0: at once,
    // for a caller that mixes in step with the game's thread or not at all.
    void SetOutputFormat(int rate, int channels, std::size_t block_frames = 0);
    // Adds every playing voice into out (frames x output channels), which it fills first.
    void Mix(std::int16_t* out, std::size_t frames);

    // The game's requests, under the device's audio lock. `at` is the time of the game frame
    // they were made in, in output frames (the frame count x the output rate / 60).
    void Load(Voice& voice, std::shared_ptr<const SoundData> data, std::int64_t at);
    void SetGain(Voice& voice, double gain, std::int64_t at);
    void Play(Voice& voice, std::int64_t at);
    void Stop(Voice& voice, std::int64_t at);
    // Hands over the samples that the applied requests and the faded tails hold no more, so
    // that they are freed on the game's thread after the lock, never on the audio thread.
    void Collect(std::vector<std::shared_ptr<const SoundData>>& freed);
    // Forgets every voice and request; their samples go to `freed`.
    void Clear(std::vector<std::shared_ptr<const SoundData>>& freed);

    std::vector<Voice*>& voices() { return voices_; }
    int OutputRate() const { return rate_; }
    int OutputChannels() const { return channels_; }

  private:
    struct Request {
        enum Kind { kLoad, kGain, kPlay, kStop } kind;
        Voice* voice;
        std::int64_t stamp;   // the game's time
        std::int64_t at = 0;  // the output frame it takes effect at, once placed
        double gain = 1.0;
        std::shared_ptr<const SoundData> data;  // a load's samples; once applied, what it freed
    };
    void Enqueue(Request request);
    void PlaceRequests(std::int64_t block_start);
    void Apply(Request& request, std::int64_t at);
    void Cut(Voice& voice, Request& request, std::int64_t at);
    void JoinRestarts();
    void MixVoice(Voice& voice, std::size_t from, std::size_t to);
    void MixTail(Tail& tail, std::size_t from, std::size_t to);

    std::vector<Voice*> voices_;
    std::vector<float> accumulator_;
    std::vector<float> fade_;  // the fade-out's gain, frame by frame
    std::vector<Request> requests_;
    std::size_t placed_ = 0;   // requests given their output frame
    std::size_t applied_ = 0;  // requests applied
    std::int64_t clock_ = 0;   // output frames mixed so far
    std::int64_t offset_ = 0;  // output frame minus the game's time
    bool offset_set_ = false;
    std::int64_t peak_ = 0;        // the largest "late" of the requests lately (PlaceRequests)
    std::int64_t last_stamp_ = 0;  // the game time of the last request placed
    std::int64_t last_at_ = 0;
    std::size_t block_frames_ = 0;
    int rate_ = 44100;
    int channels_ = 2;
};

// The one mixer of the sound facility.
Mixer& TheMixer();

// 20 x log10(volume / 100) in hundredths of a decibel, taken down; volume limited to 0..100.
// Volume 0 has no level (silence): it gives INT32_MIN.
std::int32_t VolumeLevelHundredths(int volume);
// The amplitude factor a volume plays at: 10^(level / 20), 0 for volume 0.
double VolumeGain(int volume);
