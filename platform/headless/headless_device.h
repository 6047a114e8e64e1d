// The headless device: no window, no sound output, a virtual clock, a seeded generator and
// key snapshots replayed from a script. The test runner and the tests use it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/device.h"

// One script step: hold keys for a number of snapshots, or change the window's situation.
struct ScriptStep {
    enum Kind { Keys, Close, FocusOff, FocusOn } kind = Keys;
    int count = 0;          // snapshots, for Keys
    std::vector<int> keys;  // key codes held, for Keys
};

// Parses the script language; false with a message naming the line on a bad line.
bool ParseScript(const std::string& text, std::vector<ScriptStep>& steps, std::string& error);
// A key by its script name (Esc, Return, A, Kp5, ...) or number; -1 when unknown.
int KeyCodeFromName(const std::string& name);

class HeadlessDevice final : public Device {
  public:
    explicit HeadlessDevice(std::vector<ScriptStep> steps = {}, std::uint64_t seed = 1);

    // --shot: the framebuffer as the Nth flip presents it goes to this PNG file (a flip may
    // have several).
    void AddShot(long flip, const std::string& path) { shots_.push_back({flip, path, false, ""}); }
    // The shots not written, each as "N=FILE: why": the write failed, no screen was open at
    // that flip, or the run ended after `last_flip` before its flip came.
    std::vector<std::string> MissedShots(long last_flip) const;

    void DesktopSize(int& width, int& height) override;
    bool OpenWindow(int x, int y, int width, int height, const std::string& title,
                    bool keep) override;
    void SetWindowTitle(const std::string& title) override;
    void WindowPosition(int& x, int& y) override;
    void CloseWindow() override;
    int PollEvent() override;
    bool OpenScreen(int width, int height) override;
    void CloseScreen() override;
    bool ShowsFrame(long frame) override;
    void Present(const std::uint32_t* pixels, int width, int height, long frame) override;
    bool ReadKeys(std::uint8_t keys[256]) override;
    bool OpenAudio(Mixer& mixer) override;
    void CloseAudio() override {}
    void LockAudio() override {}
    void UnlockAudio() override {}
    bool KeepsSamples() override { return false; }
    void Sleep(int milliseconds) override;
    std::uint64_t RandomSeed() override { return seed_; }

  private:
    // Takes the steps that act between snapshots (close, focus) up to the next key step.
    void RunInstantSteps();

    std::vector<ScriptStep> steps_;
    std::size_t next_step_ = 0;
    int used_of_step_ = 0;
    bool close_pending_ = false;
    bool focus_ = true;
    std::uint64_t seed_;
    int window_x_ = 0;
    int window_y_ = 0;
    struct Shot {
        long flip;
        std::string path;
        bool presented;
        std::string failure;  // empty when written
    };
    std::vector<Shot> shots_;
};

// Writes 32-bit XRGB pixels as an 8-bit RGB PNG through libpng, compressed as libpng does by
// default; false when the file cannot be written.
bool WritePng(const std::string& path, const std::uint32_t* pixels, int width, int height);
