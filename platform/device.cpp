// The device switch and the trace sink shared by both backends.
#include "platform/device.h"

#include "platform/trace.h"

namespace {

// Stands in until a backend installs itself: no window, no keys, no sound, no waiting.
class NullDevice final : public Device {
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

NullDevice null_device;
Device* current = &null_device;

TraceSink trace_sink;
bool trace_draws = false;

}  // namespace

Device& CurrentDevice() {
    return *current;
}

void InstallDevice(Device* device) {
    current = device ? device : &null_device;
}

void SetTraceSink(TraceSink sink, bool with_draws) {
    trace_sink = std::move(sink);
    trace_draws = with_draws && static_cast<bool>(trace_sink);
}

bool TraceOn() {
    return static_cast<bool>(trace_sink);
}

bool TraceDrawsOn() {
    return trace_draws;
}

void Trace(const std::string& text) {
    if (trace_sink) trace_sink(std::to_string(FrameCount()) + " " + text);
}
