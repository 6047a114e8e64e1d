// The fuzz targets' seed inputs and every reproducer they found, replayed through the same
// checks as the targets make (tests/fuzz/fuzz_bodies.h), so that a mended fault stays mended.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_bodies.h"

namespace {

namespace fs = std::filesystem;

// Runs the check on every file of the folders; false for the first file that breaks a rule.
template <typename Check>
void ReplayFolders(const std::vector<fs::path>& folders, Check check) {
    int replayed = 0;
    for (const fs::path& folder : folders) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                                  std::istreambuf_iterator<char>());
            EXPECT_TRUE(check(bytes.data(), bytes.size())) << entry.path();
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0);
}

const fs::path kInputs = PELLORAN_FUZZ_INPUTS;

}  // namespace

TEST(FuzzInputs, HiscoreFilesLoadAsAtStartUpAndAcceptedTablesRoundTrip) {
    ReplayFolders({kInputs / "hiscore", kInputs.parent_path() / "hiscores"}, CheckHiscoreFileInput);
}

TEST(FuzzInputs, WaveImagesParseWithinTheirLimitsAndMix) {
    ReplayFolders({kInputs / "wave"}, CheckWaveInput);
}

TEST(FuzzInputs, OggPiecesDecodeAndMeasure) {
    ReplayFolders({kInputs / "ogg"}, CheckOggInput);
}
