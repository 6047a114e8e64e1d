// The headless device and its script language.
#include "platform/headless/headless_device.h"

#include <png.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

#include "platform/keyboard.h"
#include "platform/window.h"

namespace {

// Turns a text script into steps and plays them back as keyboard snapshots, focus changes and a
// close event, while chosen frames are written out as PNG files. ParseScript builds the steps, and
// the device consumes them one ReadKeys call at a time. Time in a script is therefore counted in
// snapshots, not in seconds. Steps that take no snapshot are applied by RunInstantSteps as soon as
// the step before them is used up. Present records the outcome of each requested shot, and
// MissedShots later reports those that failed or were never reached.
struct NamedKey {
    const char* name;
    int code;
};

constexpr NamedKey kNamedKeys[] = {
    {"Esc", KEY_ESCAPE},
    {"Return", KEY_RETURN},
    {"Space", KEY_SPACE},
    {"Backspace", KEY_BACKSPACE},
    {"Up", KEY_UP},
    {"Down", KEY_DOWN},
    {"Left", KEY_LEFT},
    {"Right", KEY_RIGHT},
    {"LCtrl", KEY_LEFT_CONTROL},
    {"RCtrl", KEY_RIGHT_CONTROL},
    {"KpEnter", KEY_PAD_ENTER},
    {"Pause", KEY_PAUSE},
    {"PgDn", KEY_PAGE_DOWN},
    {"Kp0", KEY_PAD0},
    {"Kp1", KEY_PAD1},
    {"Kp2", KEY_PAD2},
    {"Kp3", KEY_PAD3},
    {"Kp4", KEY_PAD4},
    {"Kp5", KEY_PAD5},
    {"Kp6", KEY_PAD6},
    {"Kp7", KEY_PAD7},
    {"Kp8", KEY_PAD8},
    {"Kp9", KEY_PAD9},
};

// Set-1 codes of the letter keys A..Z by their US-layout positions.
constexpr int kLetterCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                  49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

bool EqualNoCase(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The empty text is refused by hand, since all_of holds for an empty range and std::stoi would
// then throw.
bool AllDigits(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

}  // namespace

// The order of the tests matters: "7" is taken as the digit key, so code 7 has to be written "07"
// or "007". Returns -1 for an unknown name.
int KeyCodeFromName(const std::string& name) {
    for (const NamedKey& key : kNamedKeys)
        if (EqualNoCase(name, key.name)) return key.code;
    if (name.size() == 1) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        if (c >= 'A' && c <= 'Z') return kLetterCodes[c - 'A'];
        // A single digit is the main-row digit key; key codes by number have two digits or more.
        if (c == '0') return KEY_0;
        if (c >= '1' && c <= '9') return KEY_1 + (c - '1');
    }
    // Three digits at most keep std::stoi in range; "300" gets this far but falls through to -1,
    // because a code must index the 256-entry key array.
    if (AllDigits(name) && name.size() <= 3) {
        const int code = std::stoi(name);
        if (code <= 255) return code;
    }
    return -1;
}

// Appends to steps without clearing it, so after a failure the steps of the lines before the bad
// one are still there. A line "3 Up Space" becomes one Keys step with count 3 and two codes; a
// bare "5" is five snapshots with no key down.
bool ParseScript(const std::string& text, std::vector<ScriptStep>& steps, std::string& error) {
    std::istringstream input(text);
    std::string line;
    int line_number = 0;
    while (std::getline(input, line)) {
        // Counted before blank and comment lines are skipped, so that an error names the line as
        // an editor shows it.
        ++line_number;
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> tokens;
        for (std::string word; words >> word;) tokens.push_back(word);
        if (tokens.empty()) continue;
        ScriptStep step;
        if (tokens.size() == 1 && tokens[0] == "close") {
            step.kind = ScriptStep::Close;
        } else if (tokens.size() == 2 && tokens[0] == "focus" &&
                   (tokens[1] == "off" || tokens[1] == "on")) {
            step.kind = tokens[1] == "off" ? ScriptStep::FocusOff : ScriptStep::FocusOn;
        } else if (AllDigits(tokens[0]) && tokens[0].size() <= 9) {
            step.kind = ScriptStep::Keys;
            step.count = std::stoi(tokens[0]);
            for (std::size_t i = 1; i < tokens.size(); ++i) {
                const int code = KeyCodeFromName(tokens[i]);
                if (code < 0) {
                    error =
                        "line " + std::to_string(line_number) + ": unknown key '" + tokens[i] + "'";
                    return false;
                }
                step.keys.push_back(code);
            }
        } else {
            error = "line " + std::to_string(line_number) + ": cannot read '" + line + "'";
            return false;
        }
        steps.push_back(std::move(step));
    }
    return true;
}

HeadlessDevice::HeadlessDevice(std::vector<ScriptStep> steps, std::uint64_t seed)
    : steps_(std::move(steps)), seed_(seed) {
    // Focus and close lines at the head of the script must act before the first snapshot; an empty
    // script asks for the close right here.
    RunInstantSteps();
}

void HeadlessDevice::RunInstantSteps() {
    while (next_step_ < steps_.size()) {
        const ScriptStep& step = steps_[next_step_];
        // Left in place for ReadKeys to use up. A key line with count 0 is stepped over without
        // pressing anything.
        if (step.kind == ScriptStep::Keys && step.count > 0) return;
        if (step.kind == ScriptStep::Close) close_pending_ = true;
        if (step.kind == ScriptStep::FocusOff) focus_ = false;
        if (step.kind == ScriptStep::FocusOn) focus_ = true;
        ++next_step_;
    }
    // The script has run out: the window is closed.
    close_pending_ = true;
}

void HeadlessDevice::DesktopSize(int& width, int& height) {
    width = 1920;
    height = 1080;
}

bool HeadlessDevice::OpenWindow(int x, int y, int, int, const std::string&, bool) {
    window_x_ = x;
    window_y_ = y;
    return true;
}

void HeadlessDevice::SetWindowTitle(const std::string&) {}

void HeadlessDevice::WindowPosition(int& x, int& y) {
    x = window_x_;
    y = window_y_;
}

void HeadlessDevice::CloseWindow() {}

int HeadlessDevice::PollEvent() {
    // The flag is not cleared by reading it, so once the close is pending every call reports it
    // again.
    return close_pending_ ? kEventCloseWindow : 0;
}

bool HeadlessDevice::OpenScreen(int, int) {
    return true;
}

void HeadlessDevice::CloseScreen() {}

bool HeadlessDevice::ShowsFrame(long frame) {
    return std::any_of(shots_.begin(), shots_.end(),
                       [frame](const Shot& shot) { return shot.flip == frame; });
}

void HeadlessDevice::Present(const std::uint32_t* pixels, int width, int height, long frame) {
    for (Shot& shot : shots_) {
        if (shot.flip != frame) continue;
        // Set even when the write fails, so that MissedShots can tell a failed shot from a frame
        // the run never reached.
        shot.presented = true;
        if (!pixels) {
            shot.failure = "no screen was open at that flip";
            continue;
        }
        // Cleared first so that an error left by some earlier call is not given as the reason.
        errno = 0;
        if (!WritePng(shot.path, pixels, width, height)) {
            shot.failure = "cannot write " + shot.path;
            if (errno != 0) shot.failure += std::string(": ") + std::strerror(errno);
        }
    }
}

// An empty result means that every requested shot was presented and written.
std::vector<std::string> HeadlessDevice::MissedShots(long last_flip) const {
    std::vector<std::string> missed;
    for (const Shot& shot : shots_) {
        const std::string name = std::to_string(shot.flip) + "=" + shot.path + ": ";
        if (!shot.presented)
            missed.push_back(name + "the run ended after flip " + std::to_string(last_flip) +
                             ", before flip " + std::to_string(shot.flip));
        else if (!shot.failure.empty())
            missed.push_back(name + shot.failure);
    }
    return missed;
}

bool HeadlessDevice::ReadKeys(std::uint8_t keys[256]) {
    std::memset(keys, 0, 256);
    // This snapshot has the focus the script gave before its key line; a focus line after
    // the line acts from the next snapshot on.
    const bool focused = focus_;
    if (next_step_ < steps_.size()) {
        const ScriptStep& step = steps_[next_step_];
        // Without focus the keys stay up, but the snapshot still counts against the step.
        if (focused)
            for (int code : step.keys) keys[code & 255] = 1;
        // With count 3 the first two calls leave the step current and the third moves on; after
        // the last step that same call makes the close pending.
        if (++used_of_step_ >= step.count) {
            ++next_step_;
            used_of_step_ = 0;
            RunInstantSteps();
        }
    }
    return focused;
}

bool HeadlessDevice::OpenAudio(Mixer&) {
    return false;
}

// Returns at once, so a scripted run does not wait in real time.
void HeadlessDevice::Sleep(int) {}

// ---- screenshots through libpng ----

namespace {

// Closes the file however the write ends.
struct PngFile {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngFile() {
        // The info struct is freed along with the write struct, and may still be null if its
        // creation failed.
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
        if (file) std::fclose(file);
    }
};

}  // namespace

bool WritePng(const std::string& path, const std::uint32_t* pixels, int width, int height) {
    // Three bytes a pixel: 0x00FF8040 becomes FF, 80, 40, and the top byte is dropped.
    std::vector<png_byte> rows(static_cast<std::size_t>(height) * 3 * width);
    for (std::size_t i = 0; i < rows.size() / 3; ++i) {
        rows[3 * i] = static_cast<png_byte>(pixels[i] >> 16);
        rows[3 * i + 1] = static_cast<png_byte>(pixels[i] >> 8);
        rows[3 * i + 2] = static_cast<png_byte>(pixels[i]);
    }
    std::vector<png_bytep> row_pointers(height);
    for (int y = 0; y < height; ++y)
        row_pointers[y] = rows.data() + static_cast<std::size_t>(y) * 3 * width;

    PngFile out;
    out.file = std::fopen(path.c_str(), "wb");
    if (!out.file) return false;
    out.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!out.png) return false;
    out.info = png_create_info_struct(out.png);
    if (!out.info) return false;
    // Must stand before the first call that can fail, as libpng jumps back to it; the return then
    // lets PngFile release everything.
    if (setjmp(png_jmpbuf(out.png))) return false;  // libpng reports a failed write here
    png_init_io(out.png, out.file);
    png_set_IHDR(out.png, out.info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(out.png, out.info);
    png_write_image(out.png, row_pointers.data());
    png_write_end(out.png, nullptr);
    png_destroy_write_struct(&out.png, &out.info);
    std::FILE* file = out.file;
    // Taken from the guard first so that the file is not closed twice. The result of fclose
    // counts, because buffered bytes may only fail to be written at that point.
    out.file = nullptr;
    return std::fclose(file) == 0;
}
