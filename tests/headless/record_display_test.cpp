/*
 * Checks the display that records each presented page as a numbered PBM file, together with the
 * encoder and decoder for that format. The fixture names a recording directory inside a temporary
 * folder but leaves it unmade, so a test that needs it beforehand creates it. Tests present pages,
 * then read the files back or look at what was reported. The last two tests leave the display out
 * and work on encoded bytes in memory.
 */
#include "platform/headless/record_display.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/pbm.h"
#include "tests/screen/page_checks.h"
#include "tests/support/file_bytes.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_folder.h"

namespace gav {
namespace {

namespace fs = std::filesystem;

using testing::ReadBytes;

class RecordDisplayTest : public ::testing::Test {
 protected:
  // Declared before directory_, because members are initialised in declaration order and that path
  // is built from this folder.
  testing::TempFolder folder_{"gav-record"};
  // Not made yet: the display makes the folder it records into.
  const fs::path directory_ = folder_ / "frames";
};

// Lit dots are white in the frame, which P4 writes as 0 bits.
TEST_F(RecordDisplayTest, FrameIsP4WithLitDotsWhite) {
  auto page = testing::FilledPage(0x00);
  (*page)[0] = 0x80;                     // line 0, dot 0
  (*page)[0x2000 + 89] = 0x01;           // line 1, dot 719
  (*page)[LineOffset(347) + 45] = 0xF0;  // line 347, dots 360 to 363
  (*page)[7900] = 0xFF;                  // a bank tail: never shown
  RecordDisplay display(directory_.string());
  display.Present(*page);
  const auto bytes = ReadBytes(directory_ / "frame-0001.pbm");
  const std::string header = "P4\n720 348\n";
  // 720 dots pack into 90 bytes a row, so 348 rows take 31320 bytes after the 11-byte header.
  ASSERT_EQ(bytes.size(), header.size() + 90 * 348);
  EXPECT_TRUE(std::equal(header.begin(), header.end(), bytes.begin()));
  const auto row = [&](int line, int byte) { return bytes[header.size() + 90 * line + byte]; };
  // Each byte is the complement of the page's: 0x80 becomes 0x7F, and an untouched 0x00 becomes
  // 0xFF.
  EXPECT_EQ(row(0, 0), 0x7F);
  EXPECT_EQ(row(0, 1), 0xFF);
  EXPECT_EQ(row(1, 89), 0xFE);
  EXPECT_EQ(row(347, 45), 0x0F);
  EXPECT_EQ(row(87, 80), 0xFF) << "the bank tail leaked into line 87";
}

TEST_F(RecordDisplayTest, FramesCountFromOneAndReplaceOnlyTheirOwnNames) {
  fs::create_directories(directory_);
  {
    // Each stream is a temporary that closes at the end of its statement, so the old contents are
    // in the files before the display starts.
    std::ofstream(directory_ / "frame-0001.pbm") << "old";
    std::ofstream(directory_ / "frame-0003.pbm") << "old";
    std::ofstream(directory_ / "notes.txt") << "keep";
  }
  auto dark = testing::FilledPage(0x00);
  auto lit = testing::FilledPage(0xFF);
  RecordDisplay display(directory_.string());
  display.Present(*dark);
  display.Present(*lit);
  // Comparing optionals turns an unreadable frame into a plain mismatch instead of a dereference
  // of an empty value.
  EXPECT_EQ(ReadPbmFrame((directory_ / "frame-0001.pbm").string()), std::optional(*dark));
  // The frame holds no bank tails, so the page read back cannot equal the fully lit one. This
  // expected page lights only the shown 90 bytes of each line.
  auto lit_shown = testing::FilledPage(0x00);
  for (int line = 0; line < kPageHeight; ++line) {
    for (int i = 0; i < kLineBytes; ++i) (*lit_shown)[LineOffset(line) + i] = 0xFF;
  }
  EXPECT_EQ(ReadPbmFrame((directory_ / "frame-0002.pbm").string()), std::optional(*lit_shown));
  // A frame this run did not reach stays as the earlier run left it.
  EXPECT_EQ(ReadBytes(directory_ / "frame-0003.pbm").size(), 3u);
  EXPECT_EQ(ReadBytes(directory_ / "notes.txt").size(), 4u);
}

TEST_F(RecordDisplayTest, MissingDirectoryIsCreated) {
  // None of the three levels exists yet, so making only the last one would fail.
  const fs::path nested = directory_ / "a" / "b";
  RecordDisplay display(nested.string());
  display.Present(*testing::FilledPage(0x00));
  EXPECT_TRUE(fs::exists(nested / "frame-0001.pbm"));
}

TEST_F(RecordDisplayTest, UnwritableFrameIsSkippedWithoutStopping) {
  fs::create_directories(directory_);
  // A directory where the frame file should go cannot be opened for writing.
  fs::create_directories(directory_ / "frame-0001.pbm");
  RecordDisplay display(directory_.string());
  ::testing::internal::CaptureStderr();
  display.Present(*testing::FilledPage(0x00));
  display.Present(*testing::FilledPage(0x00));
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(errors.find("frame-0001.pbm"), std::string::npos) << errors;
  EXPECT_TRUE(fs::exists(directory_ / "frame-0002.pbm"));
  // A skipped frame still uses up its number: 1 failed, 2 was written, so 3 comes next.
  EXPECT_EQ(display.NextFramePath(), (directory_ / "frame-0003.pbm").string());
}

// A frame cut short (a full disk) is removed: every frame left is whole.
TEST_F(RecordDisplayTest, FrameCutShortIsRemovedAndToldOnce) {
  fs::create_directories(directory_);
  const std::string frames = directory_.string();
  // A whole frame is 11 + 31320 = 31331 bytes, so under a 4096-byte limit neither one fits.
  const int told = testing::RunWithFileSizeLimit(4096, [&frames] {
    int count = 0;
    RecordDisplay display(frames, [&count](std::string_view) { ++count; });
    display.Present(*testing::FilledPage(0x00));
    display.Present(*testing::FilledPage(0x00));
    return count;
  });
  // Two frames fail but only the first failure is reported.
  EXPECT_EQ(told, 1);
  EXPECT_FALSE(fs::exists(directory_ / "frame-0001.pbm"));
  EXPECT_FALSE(fs::exists(directory_ / "frame-0002.pbm"));
}

// A FIFO in a frame's place, read by no one, is skipped at once.
TEST_F(RecordDisplayTest, FifoInAFramesPlaceIsSkippedWithoutWaiting) {
  fs::create_directories(directory_);
  // Opening a FIFO for writing normally blocks until a reader appears, so a display that waited
  // would hang here rather than fail a check.
  ASSERT_EQ(::mkfifo((directory_ / "frame-0001.pbm").c_str(), 0644), 0);
  std::vector<std::string> lines;
  RecordDisplay display(directory_.string(),
                        [&lines](std::string_view line) { lines.emplace_back(line); });
  display.Present(*testing::FilledPage(0x00));
  display.Present(*testing::FilledPage(0x00));
  // The second frame finds its name free and is written without a report.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "cannot write the frame " + (directory_ / "frame-0001.pbm").string() +
                          ": not a regular file");
  EXPECT_TRUE(fs::exists(directory_ / "frame-0002.pbm"));
}

TEST_F(RecordDisplayTest, LinkInAFramesPlaceIsNotFollowed) {
  // The recording directory is one level deeper here, which puts the link's target outside it.
  fs::create_directories(directory_ / "frames");
  std::ofstream(directory_ / "precious.txt") << "keep";
  fs::create_symlink(directory_ / "precious.txt", directory_ / "frames" / "frame-0001.pbm");
  RecordDisplay display((directory_ / "frames").string());
  ::testing::internal::CaptureStderr();
  // The captured text is dropped, so this test holds the display to nothing about what it reports.
  display.Present(*testing::FilledPage(0x00));
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(ReadBytes(directory_ / "precious.txt").size(), 4u);
}

// Page -> frame -> page keeps every shown dot; the bank tails come back dark.
TEST(Pbm, RoundTripKeepsTheShownPage) {
  HerculesPage page{};
  for (std::size_t i = 0; i < page.size(); ++i) {
    // The multiplier changes the value from byte to byte and i / 90 shifts it every 90 bytes, so
    // misplaced bytes or rows show up. The tails must be 0, because decoding cannot bring back
    // what the frame leaves out.
    page[i] = testing::InBankTail(i) ? 0 : static_cast<std::uint8_t>(i * 131 + i / 90);
  }
  EXPECT_EQ(DecodePbm(EncodePbm(page)), std::optional(page));
}

TEST(Pbm, MalformedFramesAreRefused) {
  const std::vector<std::uint8_t> good = EncodePbm(HerculesPage{});
  struct Bad {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  // Puts another header before an intact raster, so a refusal can come only from the header. The
  // 11 bytes skipped are the length of the good one.
  auto with_header = [&](const std::string& header) {
    std::vector<std::uint8_t> bytes(header.begin(), header.end());
    bytes.insert(bytes.end(), good.begin() + 11, good.end());
    return bytes;
  };
  // A blank page's raster is all 0xFF, which holds no digits, so the row without a height cannot
  // pick one up from the data. The last row drops 90 bytes, exactly one line.
  const Bad cases[] = {
      {"Empty", {}},
      {"AsciiBitmapKind", with_header("P1\n720 348\n")},
      {"OtherWidth", with_header("P4\n712 348\n")},
      {"MissingHeight", with_header("P4\n720\n")},
      {"OneRowShort", std::vector<std::uint8_t>(good.begin(), good.end() - 90)},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodePbm(c.bytes), std::nullopt);
  }
  // PBM allows a comment from # to the end of the line. Accepting this one also shows that the
  // helper's raster is good.
  EXPECT_TRUE(DecodePbm(with_header("P4 # made by hand\n720 348\n")).has_value());
}

}  // namespace
}  // namespace gav
