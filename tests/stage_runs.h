// Runs one stage on its own through the headless runner, entered as a game in progress would
// enter it: a chosen character with its sprites, a new game's speed bounds and lives, and the
// status-bar slots that stage 1 fills.
#pragma once
#include <string>
#include <vector>

#include "tests/headless.h"

inline std::vector<std::string> GameInProgress(const std::string& stage) {
    std::vector<std::string> arguments = {
        "--start", stage,
        "--set",   "ChosenCharacter=1",
        "--set",   "PlayerSpriteRight=1",
        "--set",   "PlayerSpriteLeft=8",
        "--set",   "EnemySpeedMin=3",
        "--set",   "EnemySpeedMax=7",
        "--set",   "Lives=5",
    };
    for (int i = 1; i <= 9; ++i) {
        const int x = i <= 5 ? 38 * i + 125 : 38 * i + 195;
        arguments.push_back("--set");
        arguments.push_back("SlotX[" + std::to_string(i) + "]=" + std::to_string(x));
        arguments.push_back("--set");
        arguments.push_back("SlotY[" + std::to_string(i) + "]=559");
    }
    return arguments;
}

// The stage run with further arguments (--state, --draws, --set ...) after the defaults, so a
// later --set wins.
inline HeadlessRun RunStage(const std::string& stage, const std::vector<std::string>& more,
                            const std::string& script) {
    std::vector<std::string> arguments = GameInProgress(stage);
    arguments.insert(arguments.end(), more.begin(), more.end());
    return RunHeadless(arguments, script);
}

// The distinct values of consecutive lines "F sound volume N V" for sound N, in order.
inline std::vector<int> VolumeSteps(const HeadlessRun& run, int sound) {
    std::vector<int> steps;
    const std::string prefix = "sound volume " + std::to_string(sound) + " ";
    for (const std::string& line : LinesWithEvent(run, prefix)) {
        const int volume = std::stoi(line.substr(line.rfind(' ') + 1));
        if (steps.empty() || steps.back() != volume) steps.push_back(volume);
    }
    return steps;
}

// The sprites one frame draws, in order, as "sprite@intensity" runs: "131@205x9" for nine
// slot frames in a row.
inline std::vector<std::string> DrawRuns(const HeadlessRun& run, long frame) {
    std::vector<std::string> runs;
    std::string last;
    int count = 0;
    const std::regex draw("([0-9]+) draw ([0-9]+) -?[0-9]+ -?[0-9]+ ([0-9]+)");
    for (const std::string& line : run.lines) {
        std::smatch m;
        if (!std::regex_match(line, m, draw) || std::stol(m[1]) != frame) continue;
        const std::string piece = m[2].str() + "@" + m[3].str();
        if (piece == last) {
            ++count;
            continue;
        }
        if (count > 0) runs.push_back(last + "x" + std::to_string(count));
        last = piece;
        count = 1;
    }
    if (count > 0) runs.push_back(last + "x" + std::to_string(count));
    return runs;
}
