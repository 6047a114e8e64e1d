// The real game mixes on the audio device's own thread while the game thread reloads, restarts
// and stops effects; the voices change only under the device's audio lock. Built with
// -fsanitize=thread this test reports the race as soon as one of those changes leaves the lock.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "catalogue/sound_catalogue.h"
#include "platform/device.h"
#include "platform/lifecycle.h"
#include "platform/mixer.h"
#include "platform/sound.h"

namespace {

// A sound output like the real one: its thread mixes block after block under one lock.
class ThreadedAudioDevice final : public NullDevice {
  public:
    std::atomic<long> blocks{0};
    bool OpenAudio(Mixer& mixer) override {
        running_ = true;
        thread_ = std::thread([this, &mixer] {
            std::int16_t block[2 * 256];
            while (running_) {
                {
                    std::lock_guard<std::mutex> hold(lock_);
                    mixer.Mix(block, 256);
                }
                ++blocks;
                std::this_thread::yield();
            }
        });
        return true;
    }
    void CloseAudio() override {
        running_ = false;
        if (thread_.joinable()) thread_.join();
    }
    void LockAudio() override { lock_.lock(); }
    void UnlockAudio() override { lock_.unlock(); }

  private:
    std::mutex lock_;
    std::atomic<bool> running_{false};
    std::thread thread_;
};

}  // namespace

TEST(SoundThread, EffectsReloadedWhileTheAudioThreadMixesThemStayWhole) {
    ThreadedAudioDevice device;
    InstallDevice(&device);
    InitSound();
    // The bolt's zap and the click are played again and again, each reloaded before its play,
    // as the stages do; every reload frees the buffer the audio thread was reading.
    for (int round = 0; round < 2000; ++round) {
        PlayEffect(SND_BOLT, 50);
        PlayEffect(SND_CLICK, 30);
        if (round % 7 == 0) StopSound(SND_CLICK);
    }
    // Let the thread finish at least one more block over the last sounds loaded.
    const long mixed = device.blocks.load();
    for (int spin = 0; spin < 10000000 && device.blocks.load() < mixed + 1; ++spin)
        std::this_thread::yield();
    FreeAllSounds();
    InstallDevice(nullptr);
    EXPECT_GT(device.blocks.load(), mixed) << "the audio thread mixed the reloaded effects";
}
