// The headless device and its script language.
#include "platform/headless/headless_device.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "platform/keyboard.h"

namespace {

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

bool AllDigits(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

}  // namespace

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
    if (AllDigits(name) && name.size() <= 3) {
        const int code = std::stoi(name);
        if (code <= 255) return code;
    }
    return -1;
}

bool ParseScript(const std::string& text, std::vector<ScriptStep>& steps, std::string& error) {
    std::istringstream input(text);
    std::string line;
    int line_number = 0;
    while (std::getline(input, line)) {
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
    RunInstantSteps();
}

void HeadlessDevice::RunInstantSteps() {
    while (next_step_ < steps_.size()) {
        const ScriptStep& step = steps_[next_step_];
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
    return close_pending_ ? 16 : 0;
}

bool HeadlessDevice::OpenScreen(int, int) {
    return true;
}

void HeadlessDevice::CloseScreen() {}

void HeadlessDevice::Present(const std::uint32_t* pixels, int width, int height, long frame) {
    clock_ms_ += 1000.0 / 60.0;
    auto shot = shots_.find(frame);
    if (shot != shots_.end() && pixels) {
        if (!WritePng(shot->second, pixels, width, height))
            std::fprintf(stderr, "pelloran-headless: cannot write %s\n", shot->second.c_str());
    }
}

bool HeadlessDevice::ReadKeys(std::uint8_t keys[256]) {
    std::memset(keys, 0, 256);
    // This snapshot has the focus the script gave before its key line; a focus line after
    // the line acts from the next snapshot on.
    const bool focused = focus_;
    if (next_step_ < steps_.size()) {
        const ScriptStep& step = steps_[next_step_];
        if (focused)
            for (int code : step.keys) keys[code & 255] = 1;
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

void HeadlessDevice::Sleep(int milliseconds) {
    clock_ms_ += milliseconds;
}

// ---- a small PNG writer: stored (uncompressed) deflate blocks, no library needed ----

namespace {

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
    static std::uint32_t table[256];
    static bool ready = false;
    if (!ready) {
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        ready = true;
    }
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void PutChunk(std::vector<std::uint8_t>& out, const char* type,
              const std::vector<std::uint8_t>& body) {
    Put32(out, static_cast<std::uint32_t>(body.size()));
    std::vector<std::uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    out.insert(out.end(), typed.begin(), typed.end());
    Put32(out, Crc32(typed.data(), typed.size()));
}

}  // namespace

bool WritePng(const std::string& path, const std::uint32_t* pixels, int width, int height) {
    std::vector<std::uint8_t> raw;
    raw.reserve(static_cast<std::size_t>(height) * (1 + 3 * width));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(y) * width + x];
            raw.push_back(static_cast<std::uint8_t>(p >> 16));
            raw.push_back(static_cast<std::uint8_t>(p >> 8));
            raw.push_back(static_cast<std::uint8_t>(p));
        }
    }
    std::vector<std::uint8_t> z = {0x78, 0x01};
    std::size_t at = 0;
    do {
        const std::size_t block = std::min<std::size_t>(65535, raw.size() - at);
        z.push_back(at + block == raw.size() ? 1 : 0);
        z.push_back(static_cast<std::uint8_t>(block));
        z.push_back(static_cast<std::uint8_t>(block >> 8));
        z.push_back(static_cast<std::uint8_t>(~block));
        z.push_back(static_cast<std::uint8_t>(~block >> 8));
        z.insert(z.end(), raw.begin() + at, raw.begin() + at + block);
        at += block;
    } while (at < raw.size());
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    Put32(z, (b << 16) | a);

    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    Put32(header, static_cast<std::uint32_t>(width));
    Put32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", z);
    PutChunk(png, "IEND", {});
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    return std::fclose(file) == 0 && ok;
}
