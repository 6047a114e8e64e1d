// Start-up's defaults and the end path's releases.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "catalogue/sprite_catalogue.h"
#include "platform/device.h"
#include "platform/files.h"
#include "platform/lifecycle.h"
#include "platform/mixer.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "platform/sprites.h"
#include "platform/window.h"
#include "shell/game_state.h"
#include "shell/program.h"
#include "stages/stage_state.h"
#include "tests/kit.h"

namespace {

// An X server that lets in only the holders of a cookie nobody is given, so that it refuses
// every connection; its display (":N") stays empty where Xvfb cannot be started.
class RefusingXServer {
  public:
    explicit RefusingXServer(const std::string& dir) {
        const std::string cookies = dir + "/cookies";
        {
            // One MIT-MAGIC-COOKIE-1 entry of an Xauthority file: family, address, display
            // number, name and data, each but the family with its big-endian length first.
            std::string entry("\x01\x00", 2);
            for (const char* field : {"x", "0", "MIT-MAGIC-COOKIE-1", "0123456789abcdef"})
                entry += std::string{'\0', static_cast<char>(std::strlen(field))} + field;
            std::ofstream(cookies, std::ios::binary) << entry;
        }
        int ready[2];
        if (pipe(ready) != 0) return;
        fcntl(ready[0], F_SETFD, FD_CLOEXEC);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const std::string fd = std::to_string(ready[1]);
        const char* argv[] = {"Xvfb",          "-displayfd", fd.c_str(), "-auth",
                              cookies.c_str(), "-nolisten",  "tcp",      nullptr};
        if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) != 0)
            pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        close(ready[1]);
        // The server writes its display number once it listens.
        std::string number;
        pollfd wait{ready[0], POLLIN, 0};
        char c = 0;
        while (pid_ && poll(&wait, 1, 20000) == 1 && read(ready[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(ready[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~RefusingXServer() {
        if (!pid_) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    const std::string& display() const { return display_; }

  private:
    pid_t pid_ = 0;
    std::string display_;
};

// Records the device calls of the end path.
class RecordingDevice final : public NullDevice {
  public:
    // Names are appended in call order, so comparing the whole vector checks the order of the
    // calls and that none is repeated or left out.
    std::vector<std::string> calls;
    void CloseWindow() override { calls.push_back("close window"); }
    void CloseScreen() override { calls.push_back("close screen"); }
    // Answers success and leaves no entry in calls, because the expected list of the end path
    // holds closes alone.
    bool OpenAudio(Mixer&) override { return true; }
    void CloseAudio() override { calls.push_back("close audio"); }
};

}  // namespace

TEST(Program, StartUpSetsTheDefaultsAndTheDefaultTable) {
    // One number, one array element and one text are soiled first, so the checks for cleared
    // values cannot pass on state that start-up left untouched.
    Score = 77;
    EnemyFacing[3] = 2;
    HiscoreNames[0] = "x";
    StartProgram();
    EXPECT_EQ(Score, 0) << "start-up clears the whole state";
    EXPECT_EQ(EnemyFacing[3], 0);
    EXPECT_EQ(HiscoreNames[0], "");
    EXPECT_EQ(WindowPosX, -1);
    EXPECT_EQ(WindowPosY, -1);
    EXPECT_EQ(SoundMode, 2);
    EXPECT_EQ(SoundHintAlpha, 255);
    EXPECT_EQ(SubsystemsReady, 0);
    // The array counts from 0 and the table from 1: entry 1 is compared with names[0], "dap", and
    // entry 10 with names[9], "obe". It has to hold at least kHiscoreEntries names, or the loop
    // reads past its end.
    const char* names[] = {"dap", "tlv", "wes", "uly", "sen", "qim", "yit", "gor", "ilo", "obe"};
    for (int entry = 1; entry <= kHiscoreEntries; ++entry) {
        EXPECT_EQ(HiscoreNames[entry], names[entry - 1]);
        EXPECT_EQ(HiscoreScores[entry], 1000);
    }
}

TEST(Program, EndProgramReleasesEverythingInOrderAndFlushesOpenFiles) {
    RecordingDevice device;
    InstallDevice(&device);
    const std::string dir = MakeTestDirectory();
    const std::string path = dir + "/open.dat";

    StartProgram();
    BringUpLikeTitleMenu();
    CreateNewFile(0, path);
    // The file is left open here, so the line can reach the disk only through what EndProgram does
    // with open files.
    WriteLine(0, "still in the buffer");
    // Shows that the sprite is loaded beforehand. Without this a width of 0 after the end would
    // prove nothing about freeing.
    ASSERT_GT(SpriteWidth(SPR_HAND), 0);
    device.calls.clear();  // only the end path's calls count
    bool ended = false;
    // EndProgram leaves by throwing ProgramEnded, and the flag tells that exit from a plain
    // return.
    try {
        EndProgram();
    } catch (const ProgramEnded&) {
        ended = true;
    }
    // The installed pointer refers to a local object, so it is taken back before the object goes
    // out of scope.
    InstallDevice(nullptr);

    EXPECT_TRUE(ended);
    EXPECT_EQ(device.calls,
              (std::vector<std::string>{"close audio", "close screen", "close window"}));
    EXPECT_EQ(SpriteWidth(SPR_HAND), 0) << "the screen's sprites are freed";
    EXPECT_EQ(GetWindowHandle(0), 0);
    // Binary mode keeps the carriage return visible, since the line end in the file is CR LF on
    // every platform.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "still in the buffer\r\n");
    std::filesystem::remove_all(dir);
}

// Without a display to reach the game says so in one line of its own and exits with status 1,
// with no line of the video system's libraries before it (the Wayland library prints one when
// it is tried without XDG_RUNTIME_DIR, Xlib's the words of a server that refuses). REFUSING
// stands for the display of an X server that refuses the connection.
TEST(Program, WithoutADisplayTheGameSaysSoInOneLineAndExits) {
    const std::string servers = MakeTestDirectory();
    const RefusingXServer refusing(servers);
    const struct {
        const char* environment;
        const char* line;
    } cases[] = {
        {"", "pelloran: no display"},
        {"DISPLAY=:9731",
         "pelloran: cannot start the display: no display answers at DISPLAY=:9731"},
        {"DISPLAY=:9731 WAYLAND_DISPLAY=wayland-9731",
         "pelloran: cannot start the display: no display answers at DISPLAY=:9731"},
        {"WAYLAND_DISPLAY=wayland-9731", "pelloran: cannot start the display"},
        {"DISPLAY=REFUSING XAUTHORITY=/dev/null",
         "pelloran: cannot start the display: the X server at DISPLAY=REFUSING refused the "
         "connection: Authorization required"},
        {"DISPLAY=REFUSING XAUTHORITY=/dev/null WAYLAND_DISPLAY=/nonexistent/wayland-9731",
         "pelloran: cannot start the display: the X server at DISPLAY=REFUSING refused the "
         "connection: Authorization required, but no authorization protocol specified; no "
         "display answers at WAYLAND_DISPLAY=/nonexistent/wayland-9731"},
    };
    const auto with_refusing = [&](std::string text) {
        for (std::size_t at; (at = text.find("REFUSING")) != std::string::npos;)
            text.replace(at, 8, refusing.display());
        return text;
    };
    bool no_xvfb = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.environment);
        const std::string environment = with_refusing(c.environment);
        if (environment != c.environment && refusing.display().empty()) {
            no_xvfb = true;
            continue;
        }
        const std::string dir = MakeTestDirectory();
        const std::string err = dir + "/err.txt";
        const std::string command =
            "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER "
            "XDG_DATA_HOME='" +
            dir + "' " + environment + " '" PELLORAN_GAME_PATH "' </dev/null >/dev/null 2>'" + err +
            "'";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        std::ifstream in(err);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "" : lines[0]);
        EXPECT_EQ(lines[0].rfind(with_refusing(c.line), 0), 0u) << lines[0];
        // Nothing of the game ran: not even the data folder was made.
        EXPECT_FALSE(std::filesystem::exists(dir + "/pelloran"));
        std::filesystem::remove_all(dir);
    }
    std::filesystem::remove_all(servers);
    if (no_xvfb) GTEST_SKIP() << "no Xvfb: the display that refuses was not tried";
}
