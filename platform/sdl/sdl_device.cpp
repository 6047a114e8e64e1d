// The SDL2 device.
#include "platform/sdl/sdl_device.h"

#include <SDL.h>
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/frame_pacer.h"
#include "platform/key_latch.h"
#include "platform/mixer.h"
#include "platform/sdl/focus_keys.h"
#include "platform/sdl/scancodes.h"
#include "platform/sdl/video_drivers.h"
#include "platform/sdl/x11_display.h"
#include "platform/window.h"

namespace {

// The OpenGL renderers that draw on the processor, as their GL_RENDERER strings name them.
constexpr const char* kSoftwareGl[] = {"llvmpipe", "softpipe", "swrast", "software rasterizer"};

// True when SDL's renderer draws through OpenGL and the OpenGL in use is a software one.
bool RendersOpenGlInSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
        SDL_strncmp(info.name, "opengl", 6) != 0 || !SDL_GL_GetCurrentContext())
        return false;
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kGlRenderer = 0x1F01;
    const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    return get_string &&
           IsSoftwareGlRenderer(reinterpret_cast<const char*>(get_string(kGlRenderer)));
}

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

long long MonotonicNanoseconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

class Sdl;
extern Sdl sdl;

class Sdl final : public Device {
  public:
    bool Start(std::string& message) {
        for (const ScancodeMapping& m : kScancodes) code_of_[m.scancode] = m.code;
        // The screen asks OpenGL once which renderer it is (see OpenScreen); where that is
        // llvmpipe, one rasteriser thread per core would stay behind for nothing, so the question
        // is asked of llvmpipe on the calling thread alone. Whoever names a render driver, or
        // llvmpipe's threads, keeps them.
        if (!SDL_getenv("SDL_RENDER_DRIVER")) setenv("LP_NUM_THREADS", "0", 0);
        // PulseAudio would buffer no more than one of the small blocks the sound output asks
        // for (OpenAudio), which a busy machine does not refill in time: its own buffer stays at
        // the 23 ms that a block of 1024 frames gave it. Whoever sets the variable keeps theirs.
        // (Set here, before any thread of the game or of SDL runs.)
        setenv("PULSE_LATENCY_MSEC", "23", 0);
        // A display that goes away closes the socket under a write to it: the write is then to
        // fail, so that Xlib's handler ends the game with its sound stopped, not the signal.
        std::signal(SIGPIPE, SIG_IGN);
        // Only the displays the environment names are tried (see video_drivers.h), and X only
        // where it lets the game in; the question's connection stays open until SDL's is made.
        const DisplayEnvironment environment = DisplayEnvironmentNow();
        const X11Answer x =
            environment.driver_named || environment.display.empty() ? X11Answer{} : AskX11Server();
        const VideoStart start = PlanVideoStart(environment, x);
        if (!start.try_sdl) {
            message = start.failure;
            return false;
        }
        if (!start.drivers.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, start.drivers.c_str());
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            message = environment.driver_named ? SDL_GetError() : start.failure;
            SDL_Quit();  // what the failed start brought up (the message bus) goes too
            return false;
        }
        SDL_AddEventWatch(&Sdl::WatchKeys, this);
        return true;
    }

    void Stop() {
        CloseAudio();
        CloseWindow();
        SDL_DelEventWatch(&Sdl::WatchKeys, this);
        SDL_Quit();
    }

    void DesktopSize(int& width, int& height) override {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
            width = mode.w;
            height = mode.h;
        } else {
            width = 800;
            height = 600;
        }
    }

    bool OpenWindow(int x, int y, int width, int height, const std::string& title,
                    bool keep) override {
        if (keep && window_) {
            // Shown at normal size again, as a newly opened window would be.
            if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window_);
            SDL_SetWindowTitle(window_, title.c_str());
            PlaceWindow(x, y);
            return true;
        }
        CloseWindow();
        window_ = SDL_CreateWindow(title.c_str(), x, y, width, height, SDL_WINDOW_SHOWN);
        if (!window_) throw DisplayUnavailable{SDL_GetError()};
        x11_ = X11Display(window_);
        x11_.BeforeExitOnLostConnection([] { sdl.CloseAudio(); });
        PlaceWindow(x, y);
        return true;
    }

    void SetWindowIcon(const std::uint32_t* argb, int width, int height) override {
        if (!window_) return;
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(argb), width, height, 32,
                                               width * 4, SDL_PIXELFORMAT_ARGB8888);
        if (!surface) return;
        SDL_SetWindowIcon(window_, surface);
        SDL_FreeSurface(surface);
    }

    void SetWindowTitle(const std::string& title) override {
        if (window_) SDL_SetWindowTitle(window_, title.c_str());
    }

    // The game speaks of the outer frame's corner; SDL places the client area.
    void PlaceWindow(int x, int y) {
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) top = left = 0;
        SDL_SetWindowPosition(window_, x + left, y + top);
    }

    void WindowPosition(int& x, int& y) override {
        x = y = 0;
        if (!window_) return;
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) top = left = 0;
        SDL_GetWindowPosition(window_, &x, &y);
        x -= left;
        y -= top;
    }

    void FrameBorders(int& left, int& top, int& right, int& bottom) override {
        left = top = right = bottom = 0;
        if (window_ && SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0)
            left = top = right = bottom = 0;
    }

    void CloseWindow() override {
        DestroyScreen();
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
    }

    int PollEvent() override {
        SDL_Event event;
        if (!SDL_PollEvent(&event)) return 0;
        if (event.type == SDL_QUIT) return kEventCloseWindow;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)
            return kEventCloseWindow;
        return 1;  // any other event: the game discards it
    }

    bool OpenScreen(int width, int height) override {
        // Every title visit opens the screen anew; the same window and size keep the renderer
        // and texture, so nothing flashes.
        if (renderer_ && texture_ && texture_width_ == width && texture_height_ == height)
            return true;
        DestroyScreen();
        if (!window_) return false;
        // OpenGL drawn by the processor (virtual machines, remote desktops, Xvfb) spends several
        // milliseconds and a thread per core on each frame; SDL's own software path copies the
        // frame straight to the window. An X server that offers no direct rendering has only
        // such an OpenGL, so no OpenGL is started there at all; elsewhere the renderer's own
        // context says which OpenGL it got. Whoever names a render driver gets it.
        const ScreenPath path = ChooseScreenPath(ScreenFacts());
        if (path != ScreenPath::kSoftware)
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
        if (renderer_ && path == ScreenPath::kOpenGlUnlessSoftware &&
            RendersOpenGlInSoftware(renderer_)) {
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
        }
        if (!renderer_) {
            SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!renderer_) throw DisplayUnavailable{SDL_GetError()};
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!texture_) throw DisplayUnavailable{SDL_GetError()};
        texture_width_ = width;
        texture_height_ = height;
        ChoosePacing();
        return true;
    }

    // The screen's pictures stay until the window goes or another size is asked for.
    void CloseScreen() override {}

    void DestroyScreen() {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        texture_ = nullptr;
        renderer_ = nullptr;
        texture_width_ = texture_height_ = 0;
    }

    void Present(const std::uint32_t* pixels, int width, int, long) override {
        if (renderer_ && texture_ && pixels) {
            SDL_UpdateTexture(texture_, nullptr, pixels, width * 4);
            SDL_RenderClear(renderer_);
            SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
            SDL_RenderPresent(renderer_);
        }
        Pace();
    }

    bool ReadKeys(std::uint8_t keys[256]) override {
        std::memset(keys, 0, 256);
        SDL_PumpEvents();
        if (!window_ || SDL_GetKeyboardFocus() != window_) {
            latch_.Clear();
            focus_keys_.Unfocused();
            return false;
        }
        int count = 0;
        const Uint8* state = SDL_GetKeyboardState(&count);
        for (int s = 0; s < count && s < SDL_NUM_SCANCODES; ++s)
            if (state[s] && code_of_[s]) keys[code_of_[s]] = 1;
        // The keys held as the focus came back, which SDL does not see.
        const FocusReturnKeys::Keys& held = focus_keys_.Focused([this] { return x11_.KeysHeld(); });
        for (int code = 0; code < 256; ++code)
            if (held[code]) keys[code] = 1;
        latch_.MergeInto(keys);
        return true;
    }

    bool OpenAudio(Mixer& mixer) override {
        if (audio_) return true;
        QuietenAlsa();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            SaySilent(SDL_GetError());
            return false;
        }
        SDL_AudioSpec want{}, have{};
        want.freq = 44100;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        // A sound is placed about a block after the game asks for it (the mixer keeps the
        // game's spacing between requests), so the block is the delay from key to sound: 256
        // frames, 5.8 ms. Straight to ALSA (no sound server), SDL's whole buffer is two blocks,
        // which a busy machine does not refill in time at 256: there the block is 512, two of
        // them the 23 ms a sound server keeps (see Start).
        const char* driver = SDL_GetCurrentAudioDriver();
        want.samples = driver && std::strcmp(driver, "alsa") == 0 ? 512 : 256;
        want.callback = &Sdl::FeedAudio;
        want.userdata = &mixer;
        audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (!audio_) {
            SaySilent(SDL_GetError());
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        mixer.SetOutputFormat(have.freq, have.channels, have.samples);
        // The audio thread reads the mixer and the sounds, which are static: an exit from
        // anywhere (a library that gives up, say) must stop it before their destructors run.
        // Hooks registered later run earlier, and these statics exist by now.
        static const bool hooked = std::atexit([] { sdl.CloseAudio(); }) == 0;
        (void)hooked;
        SDL_PauseAudioDevice(audio_, 0);
        return true;
    }

    void CloseAudio() override {
        if (!audio_) return;
        SDL_CloseAudioDevice(audio_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audio_ = 0;
    }

    void LockAudio() override {
        if (audio_) SDL_LockAudioDevice(audio_);
    }

    void UnlockAudio() override {
        if (audio_) SDL_UnlockAudioDevice(audio_);
    }

    // The game's pauses read no key: a key tapped while one runs is not latched for later.
    void Sleep(int milliseconds) override {
        latch_.Pause([] { SDL_PumpEvents(); },
                     [milliseconds] {
                         timespec pause{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
                         while (clock_nanosleep(CLOCK_MONOTONIC, 0, &pause, &pause) != 0) {
                         }
                     });
    }

    std::uint64_t RandomSeed() override {
        const auto now = std::chrono::system_clock::now().time_since_epoch().count();
        return static_cast<std::uint64_t>(now) ^ (static_cast<std::uint64_t>(getpid()) << 32);
    }

  private:
    static int SDLCALL WatchKeys(void* self, SDL_Event* event) {
        auto* sdl = static_cast<Sdl*>(self);
        if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            sdl->focus_keys_.FocusGained();
        if (event->type == SDL_KEYDOWN && !event->key.repeat) {
            const int scancode = event->key.keysym.scancode;
            if (scancode >= 0 && scancode < SDL_NUM_SCANCODES && sdl->code_of_[scancode])
                sdl->latch_.Press(sdl->code_of_[scancode]);
        }
        return 0;
    }

    static void SDLCALL FeedAudio(void* mixer, Uint8* stream, int length) {
        auto* out = reinterpret_cast<std::int16_t*>(stream);
        Mixer& m = *static_cast<Mixer*>(mixer);
        // The device's format is 16-bit; the frame count follows from the channels it took.
        const int channels = std::max(1, m.OutputChannels());
        m.Mix(out, static_cast<std::size_t>(length) / (2 * channels));
    }

    // The game's durations are frames of a 60 Hz display. Trust vsync only where the display
    // says it refreshes at about 60 Hz; elsewhere (0 Hz under Xvfb, 144 Hz monitors) keep our
    // own 60 Hz clock. Presents that come back early switch to our clock too.
    void ChoosePacing() {
        SDL_DisplayMode mode;
        const int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
        const int refresh =
            SDL_GetCurrentDisplayMode(std::max(0, display), &mode) == 0 ? mode.refresh_rate : 0;
        pacer_.Start(refresh);
        // A display that reports no rate has no vsync worth waiting for (under Xvfb SDL only
        // sleeps in its place); two clocks would beat against each other, so ours alone paces.
        if (refresh <= 0) SDL_RenderSetVSync(renderer_, 0);
    }

    void Pace() {
        const long long deadline = pacer_.AfterPresent(MonotonicNanoseconds());
        if (deadline == 0) return;
        timespec at{static_cast<time_t>(deadline / 1000000000LL),
                    static_cast<long>(deadline % 1000000000LL)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) != 0) {
        }
        pacer_.Woke(MonotonicNanoseconds());
    }

    ScreenFactsSeen ScreenFacts() const {
        ScreenFactsSeen facts;
        facts.render_driver_named = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
        facts.x11 = x11_.Connected();
        facts.direct_rendering = x11_.OffersDirectRendering();
        return facts;
    }

    // The sound library's ALSA back end prints a screenful through ALSA's default error
    // handler when there is no sound card; one line of ours says it instead. ALSA is loaded
    // the way SDL loads it (so SDL gets this same copy) and only if it is there at all.
    static void QuietenAlsa() {
        static bool done = false;
        if (done) return;
        done = true;
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!alsa) return;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        const auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
        if (set) set(&IgnoreAlsaError);
    }

    static void SaySilent(const char* why) {
        static bool said = false;
        if (said) return;
        said = true;
        std::fprintf(stderr, "pelloran: no sound device (%s); the game plays silently\n",
                     why && *why ? why : "none found");
    }

    X11Display x11_;
    FocusReturnKeys focus_keys_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int texture_width_ = 0;
    int texture_height_ = 0;
    SDL_AudioDeviceID audio_ = 0;
    int code_of_[SDL_NUM_SCANCODES] = {};
    KeyLatch latch_;
    FramePacer pacer_;
};

Sdl sdl;

}  // namespace

bool StartSdlDevice(std::string& message) {
    return sdl.Start(message);
}
Device& SdlDevice() {
    return sdl;
}
void StopSdlDevice() {
    sdl.Stop();
}

bool IsSoftwareGlRenderer(const char* gl_renderer) {
    if (!gl_renderer) return false;
    std::string lower(gl_renderer);
    for (char& c : lower) c = static_cast<char>(SDL_tolower(static_cast<unsigned char>(c)));
    for (const char* software : kSoftwareGl)
        if (lower.find(software) != std::string::npos) return true;
    return false;
}

int KeyCodeOfScancode(int scancode) {
    for (const ScancodeMapping& m : kScancodes)
        if (m.scancode == scancode) return m.code;
    return 0;
}

ScreenPath ChooseScreenPath(const ScreenFactsSeen& facts) {
    if (facts.render_driver_named) return ScreenPath::kAsCreated;
    if (facts.x11 && !facts.direct_rendering) return ScreenPath::kSoftware;
    return ScreenPath::kOpenGlUnlessSoftware;
}
