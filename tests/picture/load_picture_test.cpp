/*
 * Checks what LoadPicture leaves in a picture, or the RuntimeError it stops with, against a fake
 * file system held in memory. Each test fills the fake's files or its standard input, loads, then
 * looks at the bytes, the error or what the fake recorded of the opens. The stopping loads share
 * one table-driven test, as they differ only in the file and the expected code and report. A load
 * takes 32768 bytes: fewer is error 100, more is cut off without an error.
 */
#include "picture/load_picture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "runtime/program_end.h"
#include "shell/gav.h"
#include "tests/fakes/fakes.h"

namespace gav {
namespace {

using testing::FakeFileSystem;

// A file whose byte i is (i * 7 + 3) mod 256, so a shifted or partial copy shows.
std::vector<std::uint8_t> Numbered(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  // As 7 is odd, 256 bytes in a row all differ before the pattern repeats: 3, 10, 17 and so on,
  // with 252 at index 32767.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return bytes;
}

// A load that stops: the file PICTURE.PIC (none: no such file), the exit
// code and the report line standard output gets.
struct StopCase {
  const char* name;
  // After the bytes, a File in the table lists the error codes of open, read and close in that
  // order, 0 for none: {bytes, 0, 152} opens and then fails to read.
  std::optional<FakeFileSystem::File> file;
  int code;
  const char* report;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in StopCase's namespace;
// without it a failing row prints as raw bytes.
void PrintTo(const StopCase& row, std::ostream* out) {
  *out << row.name;
}

class LoadStops : public ::testing::TestWithParam<StopCase> {};

TEST_P(LoadStops, WithTheStepsCodeAndLocation) {
  const StopCase& c = GetParam();
  FakeFileSystem files;
  if (c.file) files.files["PICTURE.PIC"] = *c.file;
  auto pic = std::make_unique<Picture>();
  try {
    LoadPicture("PICTURE.PIC", *pic, files, testing::QuietConsole());
    FAIL() << "the load did not stop";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.code, c.code);
    // The code alone does not show which step stopped the load; the location in the report does.
    EXPECT_EQ(RuntimeErrorReport(error), c.report);
  }
}

// The open is checked at 0021:0010, the read at 0021:0020, the close at 0021:0030.
const StopCase kStopCases[] = {
    {"MissingFileIs2AtTheOpen", std::nullopt, 2, "Runtime error 002 at 0021:0010.\r\n"},
    {"OneByteShortIs100", FakeFileSystem::File{Numbered(32767)}, 100,
     "Runtime error 100 at 0021:0020.\r\n"},
    {"EmptyFileIs100", FakeFileSystem::File{}, 100, "Runtime error 100 at 0021:0020.\r\n"},
    {"AccessDeniedAtOpen", FakeFileSystem::File{Numbered(32768), 5}, 5,
     "Runtime error 005 at 0021:0010.\r\n"},
    {"NoFreeHandleAtOpen", FakeFileSystem::File{Numbered(32768), 4}, 4,
     "Runtime error 004 at 0021:0010.\r\n"},
    {"DriveNotReadyAtRead", FakeFileSystem::File{Numbered(32768), 0, 152}, 152,
     "Runtime error 152 at 0021:0020.\r\n"},
    {"ReadErrorWinsOverShortCount", FakeFileSystem::File{{}, 0, 161}, 161,
     "Runtime error 161 at 0021:0020.\r\n"},
    {"CloseErrorAfterGoodRead", FakeFileSystem::File{Numbered(32768), 0, 0, 162}, 162,
     "Runtime error 162 at 0021:0030.\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, LoadStops, ::testing::ValuesIn(kStopCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(LoadPicture, LoadsTheFirst32768BytesOfFilesAtLeastThatLong) {
  for (const std::size_t size : {std::size_t{32768}, std::size_t{32769}, std::size_t{100000}}) {
    SCOPED_TRACE(size);
    FakeFileSystem files;
    files.files["A.PIC"] = {Numbered(size)};
    auto pic = std::make_unique<Picture>();
    LoadPicture("A.PIC", *pic, files, testing::QuietConsole());
    EXPECT_EQ((*pic)[0], 3);
    EXPECT_EQ((*pic)[1], 10);
    EXPECT_EQ((*pic)[32767], static_cast<std::uint8_t>(32767 * 7 + 3));
    EXPECT_EQ(files.open_handles, 0) << "the file was left open";
  }
}

TEST(LoadPicture, ByteOfRowThreeGivesItsTwoPixels) {
  std::vector<std::uint8_t> bytes(32768, 0);
  // Column 10 of row 3 is in byte 3 * 128 + 10 / 2 = 389, at two pixels a byte. The high nibble,
  // 7, is column 10; the low one, 14, is column 11, whose grade is 14 - 8 = 6.
  bytes[389] = 0x7E;
  FakeFileSystem files;
  files.files["A.PIC"] = {bytes};
  auto pic = std::make_unique<Picture>();
  LoadPicture("A.PIC", *pic, files, testing::QuietConsole());
  EXPECT_EQ(Grade(*pic, 10, 3), 7);
  EXPECT_EQ(Nibble(*pic, 11, 3), 14);
  EXPECT_EQ(Grade(*pic, 11, 3), 6);
  EXPECT_EQ(Grade(*pic, 9, 3), 0);
  EXPECT_EQ(Grade(*pic, 12, 3), 0);
}

TEST(LoadPicture, SecondLoadLeavesNothingOfTheFirst) {
  FakeFileSystem files;
  files.files["ONE.PIC"] = {std::vector<std::uint8_t>(32768, 0x77)};
  files.files["TWO.PIC"] = {std::vector<std::uint8_t>(32768, 0x12)};
  auto pic = std::make_unique<Picture>();
  LoadPicture("ONE.PIC", *pic, files, testing::QuietConsole());
  LoadPicture("TWO.PIC", *pic, files, testing::QuietConsole());
  for (std::size_t i = 0; i < pic->size(); ++i) {
    ASSERT_EQ((*pic)[i], 0x12) << "byte " << i;
  }
}

TEST(LoadPicture, EmptyPathReadsStandardInputAndLeavesItOpen) {
  FakeFileSystem files;
  files.standard_input = Numbered(40000);
  auto pic = std::make_unique<Picture>();
  // The fake has no handle 0 to close: closing it would throw.
  LoadPicture("", *pic, files, testing::QuietConsole());
  EXPECT_EQ(files.opened, std::vector<std::string>{""});
  EXPECT_EQ((*pic)[32767], static_cast<std::uint8_t>(32767 * 7 + 3));
}

TEST(LoadPicture, EmptyPathWithOneTypedLineStopsWith100) {
  FakeFileSystem files;
  // Seven bytes arrive without a read error, so it is the short count that stops the load.
  const std::string line = "hello\r\n";
  files.standard_input.assign(line.begin(), line.end());
  auto pic = std::make_unique<Picture>();
  try {
    LoadPicture("", *pic, files, testing::QuietConsole());
    FAIL();
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.code, 100);
  }
  // The bytes that arrived are in the buffer all the same.
  EXPECT_EQ((*pic)[0], 'h');
}

TEST(LoadPicture, LongPathIsOpenedWhole) {
  // The file is stored under all 96 + 4 = 100 characters, so a path cut short on the way would
  // name no file.
  const std::string path = std::string(96, 'D') + ".PIC";
  ASSERT_EQ(path.size(), 100u);
  FakeFileSystem files;
  files.files[path] = {Numbered(32768)};
  auto pic = std::make_unique<Picture>();
  LoadPicture(path, *pic, files, testing::QuietConsole());
  EXPECT_EQ(files.opened, std::vector<std::string>{path});
}

}  // namespace
}  // namespace gav
