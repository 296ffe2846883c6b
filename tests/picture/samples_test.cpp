// The checked-in sample pictures are what the generator writes, and well-formed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "picture/picture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace {

using gav::testing::ReadBytes;

const char* const kSamples[] = {"CHART.PIC", "SCENE.PIC", "RAMP.PIC"};

TEST(Samples, CheckedInCopiesMatchAFreshRun) {
  const gav::testing::TempFolder out{"gav-samples"};
  const std::string command =
      std::string(GAV_BINARY_DIR) + "/tools/make_samples " + out.Path().string();
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (const char* name : kSamples) {
    SCOPED_TRACE(name);
    const auto fresh = ReadBytes(out / name);
    const auto checked_in = ReadBytes(std::filesystem::path(GAV_SOURCE_DIR) / "samples" / name);
    // The size is settled first, so two files that are equally empty or cut short cannot pass as a
    // match.
    ASSERT_EQ(fresh.size(), gav::kPictureBytes);
    // Compared as one bool, so a mismatch prints the hint and not the contents of both vectors.
    EXPECT_TRUE(fresh == checked_in) << "run the update_samples target";
  }
}

TEST(Samples, EveryNibbleIsAGradeAndTheUnshownPartIsBlack) {
  for (const char* name : kSamples) {
    SCOPED_TRACE(name);
    const auto bytes = ReadBytes(std::filesystem::path(GAV_SOURCE_DIR) / "samples" / name);
    // Has to hold before the copy below: a longer file would be written past the end of pic.
    ASSERT_EQ(bytes.size(), gav::kPictureBytes);
    gav::Picture pic{};
    std::copy(bytes.begin(), bytes.end(), pic.begin());
    int grades_seen = 0;
    for (int row = 0; row < gav::kPictureRows; ++row) {
      for (int column = 0; column < gav::kPictureColumns; ++column) {
        const int nibble = gav::Nibble(pic, column, row);
        ASSERT_LT(nibble, 8) << column << "," << row;
        if (column >= 240 || row >= 232) {
          ASSERT_EQ(nibble, 0) << column << "," << row;
        }
        // One bit a grade: nibble 5 sets 0x20, and 0 to 7 together make 0xFF. The check above that
        // the nibble is below 8 keeps higher bits out of the mask.
        grades_seen |= 1 << nibble;
      }
    }
    EXPECT_EQ(grades_seen, 0xFF) << "every sample uses all eight grades";
  }
}

}  // namespace
