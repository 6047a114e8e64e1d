// Small file helpers for the hiscore tests: whole files as bytes, lines joined and split.
#pragma once
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A hiscore file of tests/fixtures/hiscores, as bytes.
inline std::string FixtureBytes(const std::string& name) {
    return ReadBytes(std::filesystem::path(__FILE__).parent_path() / "fixtures/hiscores" / name);
}

inline std::string JoinLines(const std::vector<std::string>& lines, const std::string& ending) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + ending;
    return bytes;
}

// The lines of a file whose every line ends with CR LF.
inline std::vector<std::string> SplitCrLf(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    for (std::size_t end; (end = bytes.find("\r\n", pos)) != std::string::npos; pos = end + 2) {
        lines.push_back(bytes.substr(pos, end - pos));
    }
    return lines;
}
