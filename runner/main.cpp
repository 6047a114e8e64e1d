// pelloran-headless: runs the game on the headless device from a key script and prints what it
// asked of the platform, one event a line. A test tool; the game itself reads no command line.
//
//   pelloran-headless [--seed N] [--data-dir DIR] [--draws] [--shot N=FILE.png]... [--state]
//                     [--start ROUTINE] [--stage N] [--set NAME=VALUE]... SCRIPT
//   pelloran-headless --help
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/files.h"
#include "platform/headless/headless_device.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/trace.h"
#include "shell/game_state.h"
#include "shell/program.h"
#include "shell/screens.h"
#include "stages/stage_routines.h"
#include "stages/stage_state.h"

namespace {

constexpr const char* kUsage =
    "usage: pelloran-headless [--seed N] [--data-dir DIR] [--draws] [--shot N=FILE.png]... "
    "[--state] [--start ROUTINE] [--stage N] [--set NAME=VALUE]... SCRIPT\n";

int Usage(const std::string& message) {
    std::cerr << "pelloran-headless: " << message << "\n" << kUsage;
    return 2;
}

std::string ValueText(const StateVar& var, int i) {
    switch (var.type) {
        case StateType::Int8:
            return std::to_string(static_cast<const std::int8_t*>(var.address)[i]);
        case StateType::UInt8:
            return std::to_string(static_cast<const std::uint8_t*>(var.address)[i]);
        case StateType::Int32:
            return std::to_string(static_cast<const std::int32_t*>(var.address)[i]);
        case StateType::Text:
            return static_cast<const std::string*>(var.address)[i];
    }
    return "";
}

void PrintState() {
    for (auto vars : {ShellStateVars(), StageStateVars()}) {
        for (const StateVar& var : vars) {
            if (var.count == 1) {
                std::cout << var.name << "=" << ValueText(var, 0) << "\n";
            } else {
                for (int i = 0; i < var.count; ++i)
                    std::cout << var.name << "[" << i << "]=" << ValueText(var, i) << "\n";
            }
        }
    }
}

// A whole decimal number from first to last character, within [low, high]; false for
// anything else (empty, a sign alone, a letter, a space, too large).
template <typename Number>
bool ParseWhole(std::string_view text, std::type_identity_t<Number> low,
                std::type_identity_t<Number> high, Number& out) {
    Number value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, failure] = std::from_chars(text.data(), end, value);
    if (failure != std::errc() || stop != end || value < low || value > high) return false;
    out = value;
    return true;
}

// One --set, checked before the run starts and stored once the program has started.
struct Assignment {
    const StateVar* var = nullptr;
    int index = 0;
    std::int64_t number = 0;
    std::string text;
};

// Parses NAME=VALUE or NAME[i]=VALUE: a listed variable, an element it has, and a value its
// type holds; false with the reason otherwise.
bool ParseAssignment(const std::string& assignment, Assignment& out, std::string& error) {
    const auto equals = assignment.find('=');
    if (equals == std::string::npos) {
        error = "--set needs NAME=VALUE: " + assignment;
        return false;
    }
    std::string name = assignment.substr(0, equals);
    const std::string value = assignment.substr(equals + 1);
    std::int64_t index = 0;
    bool indexed = false;
    if (const auto open = name.find('['); open != std::string::npos) {
        if (name.back() != ']' ||
            !ParseWhole(std::string_view(name).substr(open + 1, name.size() - open - 2), 0,
                        INT32_MAX, index)) {
            error = "--set " + assignment + ": bad index in " + name;
            return false;
        }
        name.erase(open);
        indexed = true;
    }
    for (auto vars : {ShellStateVars(), StageStateVars()}) {
        for (const StateVar& var : vars) {
            if (name != var.name) continue;
            if (index >= var.count || (var.count > 1 && !indexed) ||
                (var.count == 1 && indexed && index != 0)) {
                error = "--set " + assignment + ": no element " + assignment.substr(0, equals);
                return false;
            }
            out.var = &var;
            out.index = static_cast<int>(index);
            if (var.type == StateType::Text) {
                out.text = value;
                return true;
            }
            std::int64_t low = 0, high = 0;
            const char* kind = "";
            switch (var.type) {
                case StateType::Int8:
                    low = INT8_MIN, high = INT8_MAX, kind = "a signed byte";
                    break;
                case StateType::UInt8:
                    low = 0, high = UINT8_MAX, kind = "an unsigned byte";
                    break;
                case StateType::Int32:
                    low = INT32_MIN, high = INT32_MAX, kind = "a 32-bit integer";
                    break;
                case StateType::Text:
                    break;
            }
            if (!ParseWhole(value, low, high, out.number)) {
                error = "--set " + assignment + ": " + name + " holds " + kind + " (" +
                        std::to_string(low) + ".." + std::to_string(high) + "), not \"" + value +
                        "\"";
                return false;
            }
            return true;
        }
    }
    error = "--set " + assignment + ": no variable " + name;
    return false;
}

void Store(const Assignment& a) {
    switch (a.var->type) {
        case StateType::Int8:
            static_cast<std::int8_t*>(a.var->address)[a.index] = static_cast<std::int8_t>(a.number);
            break;
        case StateType::UInt8:
            static_cast<std::uint8_t*>(a.var->address)[a.index] =
                static_cast<std::uint8_t>(a.number);
            break;
        case StateType::Int32:
            static_cast<std::int32_t*>(a.var->address)[a.index] =
                static_cast<std::int32_t>(a.number);
            break;
        case StateType::Text:
            static_cast<std::string*>(a.var->address)[a.index] = a.text;
            break;
    }
}

// Runs the whole command; a failed allocation anywhere leaves it as std::bad_alloc.
int Run(int argc, char** argv) {
    std::uint64_t seed = 1;
    std::string data_dir;
    bool draws = false;
    bool state = false;
    bool have_start = false;
    int in_progress = 0;  // the stage --stage enters, 0 for none
    Routine start = Routine::LoadHiscores;
    std::vector<std::pair<long, std::string>> shots;
    std::vector<Assignment> sets;
    std::string script_path;

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto next = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string value;
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (arg == "--seed") {
            if (!next(value)) return Usage("--seed needs a number");
            std::uint64_t number = 0;
            if (!ParseWhole(value, 0, UINT64_MAX, number))
                return Usage("--seed " + value + ": not a whole number 0.." +
                             std::to_string(UINT64_MAX));
            seed = number;
        } else if (arg == "--data-dir") {
            if (!next(data_dir)) return Usage("--data-dir needs a folder");
        } else if (arg == "--draws") {
            draws = true;
        } else if (arg == "--shot") {
            if (!next(value)) return Usage("--shot needs N=FILE.png");
            const auto equals = value.find('=');
            if (equals == std::string::npos || equals == 0) return Usage("--shot needs N=FILE.png");
            std::int64_t flip = 0;
            if (!ParseWhole(std::string_view(value).substr(0, equals), 1, LONG_MAX, flip))
                return Usage("--shot " + value + ": the flip is a whole number from 1");
            if (equals + 1 == value.size()) return Usage("--shot " + value + ": no file");
            shots.emplace_back(static_cast<long>(flip), value.substr(equals + 1));
        } else if (arg == "--state") {
            state = true;
        } else if (arg == "--start") {
            if (!next(value)) return Usage("--start needs a routine");
            if (!RoutineFromName(value, start)) return Usage("no routine " + value);
            have_start = true;
        } else if (arg == "--stage") {
            if (!next(value)) return Usage("--stage needs a stage, 1 to 5");
            if (value.size() != 1 || value[0] < '1' || value[0] > '5' ||
                !RoutineFromName("RunStage" + value, start))
                return Usage("--stage " + value + ": a stage from 1 to 5");
            have_start = true;
            in_progress = value[0] - '0';
        } else if (arg == "--set") {
            if (!next(value)) return Usage("--set needs NAME=VALUE");
            Assignment assignment;
            std::string error;
            if (!ParseAssignment(value, assignment, error)) return Usage(error);
            sets.push_back(std::move(assignment));
        } else if (arg.rfind("--", 0) == 0) {
            return Usage("unknown option " + arg);
        } else if (script_path.empty()) {
            script_path = arg;
        } else {
            return Usage("one script only");
        }
    }
    if (script_path.empty()) return Usage("no script");

    std::ifstream script_file(script_path, std::ios::binary);
    if (!script_file) return Usage("cannot read " + script_path);
    std::stringstream script_text;
    script_text << script_file.rdbuf();
    std::vector<ScriptStep> steps;
    std::string error;
    if (!ParseScript(script_text.str(), steps, error)) return Usage(script_path + " " + error);

    // Without --data-dir the run keeps its hiscore file in a folder of its own, never the
    // player's, and removes it at the end; without that folder it does not start.
    std::filesystem::path own_dir;
    if (data_dir.empty()) {
        char pattern[] = "/tmp/pelloran-headless-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) {
            const char* why = std::strerror(errno);
            std::cerr << "pelloran-headless: cannot make a folder of its own in /tmp (" << why
                      << ") for the hiscore file; give one with --data-dir\n";
            return 1;
        }
        own_dir = made;
        data_dir = own_dir.string();
    }
    SetDataDirectory(data_dir);

    HeadlessDevice device(std::move(steps), seed);
    for (const auto& [flip, path] : shots) device.AddShot(flip, path);
    // However the run ends, the device and the trace are let go and the run's own folder goes.
    struct Teardown {
        std::filesystem::path own_dir;
        ~Teardown() {
            SetTraceSink({}, false);
            InstallDevice(nullptr);
            if (!own_dir.empty()) {
                std::error_code ignored;
                std::filesystem::remove_all(own_dir, ignored);
            }
        }
    } teardown{own_dir};
    InstallDevice(&device);
    const auto print = [](const std::string& line) { std::cout << line << "\n"; };
    SetTraceSink(print, draws);

    try {
        StartProgram();
        if (have_start) BringUpLikeTitleMenu();
        if (in_progress != 0) {
            // The way into the stage is no part of the run's trace, and the stage draws from
            // the generator as a fresh one of the seed would. The --set values hold on the way
            // in too (a game in sound mode 1 plays no music before the stage) and are assigned
            // again after it, over what the way in set.
            for (const Assignment& assignment : sets) Store(assignment);
            SetTraceSink({}, false);
            EnterStageAsGameInProgress(in_progress);
            SetTraceSink(print, draws);
            ReseedRandom(seed);
        }
        for (const Assignment& assignment : sets) Store(assignment);
        RunScreens(have_start ? start : Routine::LoadHiscores);
    } catch (const ProgramEnded&) {
        if (state) PrintState();
        std::cout << FrameCount() << " exit 0\n";
    }
    std::cout.flush();
    // A shot asked for and not written fails the run, though the game itself ended well.
    const std::vector<std::string> missed = device.MissedShots(FrameCount());
    for (const std::string& shot : missed)
        std::cerr << "pelloran-headless: --shot " << shot << "\n";
    return missed.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        // As the game ends short of memory: its one line and status 1. The trace so far stays.
        std::cout.flush();
        std::fputs(kOutOfMemoryLine, stderr);
        return 1;
    }
}
