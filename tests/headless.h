// Runs the built pelloran-headless from a test and reads its trace.
//
//   HeadlessRun run = RunHeadless({"--draws"}, "30\n10 Down\n");
//   EXPECT_EQ(run.status, 0);
//   EXPECT_EQ(run.lines.back(), "40 exit 0");
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

struct HeadlessRun {
    int status = -1;                 // the runner's exit status; -1 when it did not exit
    std::vector<std::string> lines;  // stdout, one trace line each, without line endings
};

// A folder of the test's own under the system's temporary folder, made anew.
inline std::string MakeTestDirectory() {
    char pattern[] = "/tmp/pelloran-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made ? std::string(made) : std::string("/tmp");
}

// Runs the runner with the arguments (the script file is appended) and the script text.
inline HeadlessRun RunHeadless(const std::vector<std::string>& arguments,
                               const std::string& script) {
    HeadlessRun run;
    const std::string dir = MakeTestDirectory();
    const std::string script_path = dir + "/script.txt";
    {
        std::ofstream out(script_path, std::ios::binary);
        out << script;
    }
    std::string command = "'" PELLORAN_HEADLESS_PATH "'";
    for (const std::string& argument : arguments) {
        std::string quoted = "'";
        for (char c : argument) {
            if (c == '\'')
                quoted += "'\\''";
            else
                quoted += c;
        }
        command += " " + quoted + "'";
    }
    command += " '" + script_path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::string line;
    for (int c; (c = std::fgetc(pipe)) != EOF;) {
        if (c == '\n') {
            run.lines.push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(c);
        }
    }
    if (!line.empty()) run.lines.push_back(line);
    const int wait_status = pclose(pipe);
    if (WIFEXITED(wait_status)) run.status = WEXITSTATUS(wait_status);
    std::remove(script_path.c_str());
    rmdir(dir.c_str());
    return run;
}

// The lines whose text after the frame number starts with the prefix ("sound play").
inline std::vector<std::string> LinesWithEvent(const HeadlessRun& run, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : run.lines) {
        const auto space = line.find(' ');
        if (space != std::string::npos && line.compare(space + 1, prefix.size(), prefix) == 0)
            found.push_back(line);
    }
    return found;
}

// The lines that match the regular expression as a whole.
inline std::vector<std::string> LinesMatching(const HeadlessRun& run, const std::string& pattern) {
    const std::regex re(pattern);
    std::vector<std::string> found;
    for (const std::string& line : run.lines)
        if (std::regex_match(line, re)) found.push_back(line);
    return found;
}

// Index of the first line equal to the text at or after `from`; -1 when none.
inline int IndexOfLine(const HeadlessRun& run, const std::string& text, int from = 0) {
    for (int i = from; i < static_cast<int>(run.lines.size()); ++i)
        if (run.lines[i] == text) return i;
    return -1;
}

// The frame number a trace line starts with.
inline long FrameOf(const std::string& line) {
    return std::strtol(line.c_str(), nullptr, 10);
}

// The "Name=value" lines of --state as name -> value.
inline std::string StateValue(const HeadlessRun& run, const std::string& name) {
    const std::string key = name + "=";
    for (const std::string& line : run.lines)
        if (line.compare(0, key.size(), key) == 0) return line.substr(key.size());
    return "";
}

// The lines of a script that hold `total` snapshots at most, cut where the count runs out.
inline std::string FirstSnapshots(const std::string& script, long total) {
    std::string cut;
    std::size_t at = 0;
    while (total > 0 && at < script.size()) {
        const std::size_t end = script.find('\n', at);
        const std::string line = script.substr(at, end - at);
        at = end + 1;
        const long count = std::stol(line);
        const std::string keys = line.substr(std::to_string(count).size());
        cut += std::to_string(std::min(count, total)) + keys + "\n";
        total -= std::min(count, total);
    }
    return cut;
}
