// The SDL device's questions to the X server, in Xlib.
#include "platform/sdl/x11_display.h"

#include <SDL_syswm.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/sdl/scancodes.h"

// Last: Xlib's macros (None, True, Status...) would clash with the headers above.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace {

Display* Dpy(void* display) {
    return static_cast<Display*>(display);
}

void (*run_before_exit)() = nullptr;
XIOErrorHandler previous_io_error_handler = nullptr;

// When the X connection breaks, Xlib's handler exits the process, and the exit runs the static
// destructors of the mixer and the sounds while SDL's audio thread may still be mixing them:
// the caller's hook (the audio stopped) runs first.
int DisplayLost(Display* display) {
    if (run_before_exit) run_before_exit();
    if (previous_io_error_handler) return previous_io_error_handler(display);
    std::exit(1);
}

// True where the server's key codes are evdev's, told by the names its keyboard description
// gives the key codes, which name key positions: 9 is Esc's ("ESC"), 111 Up's ("UP"). Where a
// key's symbol sits says nothing of the codes: a remap (Caps Lock and Escape swapped, say) moves
// the symbols and leaves the codes and their names.
bool KeyCodesAreEvdevs(Display* display) {
    XkbDescPtr keyboard = XkbGetMap(display, 0, XkbUseCoreKbd);
    if (!keyboard) return false;
    bool evdev = false;
    if (XkbGetNames(display, XkbKeyNamesMask, keyboard) == Success && keyboard->names &&
        keyboard->names->keys) {
        const auto named = [&](int keycode, const char* name) {
            return keycode >= keyboard->min_key_code && keycode <= keyboard->max_key_code &&
                   std::strncmp(keyboard->names->keys[keycode].name, name, XkbKeyNameLength) == 0;
        };
        evdev = named(9, "ESC") && named(111, "UP");
    }
    XkbFreeKeyboard(keyboard, 0, True);
    return evdev;
}

}  // namespace

X11Display::X11Display(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        display_ = info.info.x11.display;
}

bool X11Display::OffersDirectRendering() const {
    if (!display_) return false;
    int opcode = 0, event = 0, error = 0;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"})
        if (XQueryExtension(Dpy(display_), extension, &opcode, &event, &error)) return true;
    return false;
}

std::bitset<256> X11Display::KeysHeld() const {
    std::bitset<256> held;
    Display* display = Dpy(display_);
    if (!display) return held;
    // The codes' names are asked once: the keys read as the focus returns, and each frame while
    // one of them is held, then cost one question to the server each.
    if (evdev_codes_ == EvdevCodes::kNotAsked)
        evdev_codes_ = KeyCodesAreEvdevs(display) ? EvdevCodes::kYes : EvdevCodes::kNo;
    if (evdev_codes_ == EvdevCodes::kNo) return held;
    char keymap[32] = {};
    XQueryKeymap(display, keymap);
    for (const ScancodeMapping& m : kScancodes) {
        const int input = InputCodeOfKeyCode(m.code);
        const int keycode = input + 8;
        if (input > 0 && keycode < 256 && (keymap[keycode / 8] & (1 << (keycode % 8))))
            held[m.code] = true;
    }
    return held;
}

void X11Display::BeforeExitOnLostConnection(void (*before_exit)()) {
    if (!display_ || run_before_exit) return;
    run_before_exit = before_exit;
    previous_io_error_handler = XSetIOErrorHandler(&DisplayLost);
}

X11Answer AskX11Server() {
    X11Answer answer;
    // The library writes a refusing server's words to stderr itself; for the moment of the
    // question stderr is a file in memory, read afterwards. Where stderr cannot be lent (closed,
    // say), nothing is asked and SDL finds out for itself.
    const int words = memfd_create("pelloran-x11-answer", MFD_CLOEXEC);
    const int saved = words > 2 ? fcntl(2, F_DUPFD_CLOEXEC, 3) : -1;
    if (saved < 0) {
        if (words >= 0) close(words);
        return answer;
    }
    // SDL makes Xlib thread-safe before it opens its display; Xlib older than 1.8 wants that
    // before any display is opened, so it comes first here.
    XInitThreads();
    std::fflush(stderr);
    dup2(words, 2);
    Display* display = XOpenDisplay(nullptr);
    dup2(saved, 2);
    close(saved);
    std::string said;
    char chunk[512];
    ssize_t got = 0;
    lseek(words, 0, SEEK_SET);
    while (said.size() < 4096 && (got = read(words, chunk, sizeof chunk)) > 0)
        said.append(chunk, static_cast<std::size_t>(got));
    close(words);
    if (display) {
        // Whatever the library said on its way in is its own warning, and goes where it would.
        std::fwrite(said.data(), 1, said.size(), stderr);
        answer.connection.reset(display, [](void* open) { XCloseDisplay(Dpy(open)); });
        return answer;
    }
    // A server that never answered leaves the library silent; one that refused had its say,
    // even an empty reason ending in a line break.
    answer.kind = said.empty() ? X11Answer::Kind::kNoAnswer : X11Answer::Kind::kRefuses;
    answer.reason = OneLineOfServerText(said);
    return answer;
}

std::string OneLineOfServerText(std::string_view bytes) {
    constexpr std::size_t kLongest = 200;
    std::string line;
    bool space = false;
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        if (c < 0x20 || c == ' ' || c == 0x7f) {
            space = !line.empty();
            continue;
        }
        if (space) line += ' ';
        space = false;
        line += c < 0x7f ? static_cast<char>(c) : '?';
        if (line.size() >= kLongest) break;
    }
    return line.substr(0, kLongest);
}

int InputCodeOfKeyCode(int code) {
    // Below 128 the set-1 make codes are the input layer's own codes; the E0 keys moved.
    constexpr struct {
        int code, input;
    } kMoved[] = {{156, 96},  {157, 97},  {181, 98},  {183, 99},  {184, 100},
                  {197, 119}, {199, 102}, {200, 103}, {201, 104}, {203, 105},
                  {205, 106}, {207, 107}, {208, 108}, {209, 109}, {210, 110},
                  {211, 111}, {219, 125}, {220, 126}, {221, 127}};
    if (code > 0 && code < 128) return code;
    for (const auto& m : kMoved)
        if (m.code == code) return m.input;
    return 0;
}
