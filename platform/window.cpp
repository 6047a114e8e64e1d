// Window 0 and the event drain. Only window 0 reaches the device: the game opens no other.
#include "platform/window.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/device.h"
#include "platform/trace.h"

namespace {

struct WindowRecord {
    bool open = false;
    int width = 0;
    int height = 0;
};

WindowRecord window0;

struct ProgramIcon {
    std::vector<std::uint32_t> argb;
    int width = 0;
    int height = 0;
} icon;

}  // namespace

void OpenWindow(int number, int x, int y, int width, int height, const std::string& title,
                int flags) {
    if (number != 0 || width <= 0 || height <= 0) return;
    Device& device = CurrentDevice();
    int desktop_width = 0, desktop_height = 0;
    device.DesktopSize(desktop_width, desktop_height);
    // A position wholly off the desktop (one stored while the window was minimised) would
    // open the window where nobody sees it: such a window opens centred instead.
    const bool off_desktop = static_cast<long long>(x) + width <= 0 ||
                             static_cast<long long>(y) + height <= 0 || x >= desktop_width ||
                             y >= desktop_height;
    const bool centred = (flags & kWindowCentered) || off_desktop;
    // Centring places the outer frame, borders and caption included, in the desktop's middle.
    auto centre = [&](int& cx, int& cy) {
        int left = 0, top = 0, right = 0, bottom = 0;
        device.FrameBorders(left, top, right, bottom);
        cx = std::max(0, (desktop_width - (width + left + right)) / 2);
        cy = std::max(0, (desktop_height - (height + top + bottom)) / 2);
    };
    if (centred) centre(x, y);
    // Same size: the system window stays, so the screen does not flash and keeps the focus.
    const bool keep = window0.open && window0.width == width && window0.height == height;
    if (!device.OpenWindow(x, y, width, height, title, keep)) {
        window0 = {};
        return;
    }
    if (centred) {
        // A new window learns its frame only once it stands on the desktop: centre it again.
        int fx = x, fy = y;
        centre(fx, fy);
        if (fx != x || fy != y) {
            x = fx;
            y = fy;
            device.OpenWindow(x, y, width, height, title, true);
        }
    }
    window0 = {true, width, height};
    if (!icon.argb.empty()) device.SetWindowIcon(icon.argb.data(), icon.width, icon.height);
    if (TraceOn()) {
        Trace("window open " + std::to_string(x) + " " + std::to_string(y));
        Trace("title " + title);
    }
}

void SetProgramIcon(const std::uint8_t* rgb, int width, int height) {
    icon = {};
    if (!rgb || width <= 0 || height <= 0) return;
    icon.width = width;
    icon.height = height;
    icon.argb.resize(static_cast<std::size_t>(width) * height);
    for (std::uint32_t& pixel : icon.argb) {
        const std::uint32_t colour = (std::uint32_t{rgb[0]} << 16) | (rgb[1] << 8) | rgb[2];
        pixel = colour ? 0xFF000000u | colour : 0;
        rgb += 3;
    }
}

std::intptr_t GetWindowHandle(int number) {
    return number == 0 && window0.open ? 1 : 0;
}

void SetWindowTitle(int number, const std::string& title) {
    // The absent text and the empty one are the same: it leaves the caption as it was.
    if (number != 0 || !window0.open || title.empty()) return;
    CurrentDevice().SetWindowTitle(title);
    if (TraceOn()) Trace("title " + title);
}

int GetWindowX(int number) {
    if (number != 0 || !window0.open) return 0;
    int x = 0, y = 0;
    CurrentDevice().WindowPosition(x, y);
    return x;
}

int GetWindowY(int number) {
    if (number != 0 || !window0.open) return 0;
    int x = 0, y = 0;
    CurrentDevice().WindowPosition(x, y);
    return y;
}

int PollWindowEvent() {
    return CurrentDevice().PollEvent();
}

void CloseAllWindowsNow() {
    if (window0.open) CurrentDevice().CloseWindow();
    window0 = {};
}
