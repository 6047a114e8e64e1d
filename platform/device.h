// The device under the platform layer: the few things that differ between the real game (SDL2)
// and the headless test runner. Everything else of the layer is plain shared code.
#pragma once
#include <cstdint>
#include <string>

class Mixer;

// Thrown by a device when no window or renderer can be created at all: the game ends with this
// message instead of running on invisibly.
struct DisplayUnavailable {
    std::string message;
};

class Device {
  public:
    virtual ~Device() = default;

    // Window 0. Positions are the outer frame's top left on the desktop.
    virtual void DesktopSize(int& width, int& height) = 0;
    // Opens the system window (or keeps the one open when keep is true) at (x, y).
    virtual bool OpenWindow(int x, int y, int width, int height, const std::string& title,
                            bool keep) = 0;
    virtual void SetWindowTitle(const std::string& title) = 0;
    // The window's icon: width x height ARGB pixels, rows top-down (nothing where no window
    // system shows icons).
    virtual void SetWindowIcon(const std::uint32_t*, int, int) {}
    virtual void WindowPosition(int& x, int& y) = 0;
    // The widths of the window frame around the client area; 0 where there is no frame, or
    // while the window system has not told them yet.
    virtual void FrameBorders(int& left, int& top, int& right, int& bottom) {
        left = top = right = bottom = 0;
    }
    virtual void CloseWindow() = 0;
    // The next event: kEventCloseWindow (window.h) for the close request, another non-zero
    // number for the rest, 0 none.
    virtual int PollEvent() = 0;

    // The drawing surface: presented 1:1 from a 32-bit XRGB framebuffer.
    virtual bool OpenScreen(int width, int height) = 0;
    virtual void CloseScreen() = 0;
    // False when nothing will look at the pixels of this frame (the headless runner between
    // its shots): the frame is then left uncomposed and Present gets no pixels.
    virtual bool ShowsFrame(long) { return true; }
    // Shows the frame and waits for its turn; frame is the count of flips including this one.
    virtual void Present(const std::uint32_t* pixels, int width, int height, long frame) = 0;

    // Fills 256 key states (non-zero down); false without keyboard focus.
    virtual bool ReadKeys(std::uint8_t keys[256]) = 0;

    // The sound output; the device pulls samples from the mixer on its own thread.
    virtual bool OpenAudio(Mixer& mixer) = 0;
    virtual void CloseAudio() = 0;
    virtual void LockAudio() = 0;
    virtual void UnlockAudio() = 0;

    // False where nothing will ever hear the sounds (the headless runner): Ogg Vorbis pieces
    // are then checked and measured at load but not decoded, which saves most of a run's time.
    virtual bool KeepsSamples() { return true; }

    virtual void Sleep(int milliseconds) = 0;
    virtual std::uint64_t RandomSeed() = 0;
};

// The device in use; a silent null device until a backend installs its own.
// Stands in until a backend installs itself: no window (so no frame is looked at), no keys, no
// sound, no waiting. Tests derive their fake devices from it.
class NullDevice : public Device {
  public:
    void DesktopSize(int& width, int& height) override {
        width = 1920;
        height = 1080;
    }
    bool OpenWindow(int, int, int, int, const std::string&, bool) override { return true; }
    void SetWindowTitle(const std::string&) override {}
    void WindowPosition(int& x, int& y) override { x = y = 0; }
    void CloseWindow() override {}
    int PollEvent() override { return 0; }
    bool OpenScreen(int, int) override { return true; }
    void CloseScreen() override {}
    bool ShowsFrame(long) override { return false; }
    void Present(const std::uint32_t*, int, int, long) override {}
    bool ReadKeys(std::uint8_t keys[256]) override {
        for (int i = 0; i < 256; ++i) keys[i] = 0;
        return true;
    }
    bool OpenAudio(Mixer&) override { return false; }
    void CloseAudio() override {}
    void LockAudio() override {}
    void UnlockAudio() override {}
    void Sleep(int) override {}
    std::uint64_t RandomSeed() override { return 1; }
};

Device& CurrentDevice();
void InstallDevice(Device* device);
