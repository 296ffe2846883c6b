#include "picture/load_picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/program_end.h"
#include "tests/fakes/fakes.h"

namespace gav {
namespace {

using testing::FakeFileSystem;

// A file whose byte i is (i * 7 + 3) mod 256, so a shifted or partial copy shows.
std::vector<std::uint8_t> Numbered(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return bytes;
}

struct StopCase {
  const char* name;
  FakeFileSystem::File file;
  int code;
  CodeLocation where;
};

void PrintTo(const StopCase& row, std::ostream* out) {
  *out << row.name;
}

bool SameLocation(CodeLocation a, CodeLocation b) {
  return a.segment == b.segment && a.offset == b.offset;
}

class LoadStops : public ::testing::TestWithParam<StopCase> {};

TEST_P(LoadStops, WithTheStepsCodeAndLocation) {
  const StopCase& c = GetParam();
  FakeFileSystem files;
  files.files["PICTURE.PIC"] = c.file;
  auto pic = std::make_unique<Picture>();
  try {
    LoadPicture("PICTURE.PIC", *pic, files, testing::QuietConsole());
    FAIL() << "the load did not stop";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.code, c.code);
    EXPECT_TRUE(SameLocation(error.location, c.where))
        << std::hex << error.location.segment << ":" << error.location.offset;
  }
}

const StopCase kStopCases[] = {
    {"OneByteShortIs100", {Numbered(32767)}, 100, check::kPictureRead},
    {"EmptyFileIs100", {{}}, 100, check::kPictureRead},
    {"AccessDeniedAtOpen", {Numbered(32768), 5}, 5, check::kPictureOpen},
    {"NoFreeHandleAtOpen", {Numbered(32768), 4}, 4, check::kPictureOpen},
    {"DriveNotReadyAtRead", {Numbered(32768), 0, 152}, 152, check::kPictureRead},
    {"ReadErrorWinsOverShortCount", {{}, 0, 161}, 161, check::kPictureRead},
    {"CloseErrorAfterGoodRead", {Numbered(32768), 0, 0, 162}, 162, check::kPictureClose},
};

INSTANTIATE_TEST_SUITE_P(Cases, LoadStops, ::testing::ValuesIn(kStopCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(LoadPicture, MissingFileStopsWithCode2AtTheOpen) {
  FakeFileSystem files;
  auto pic = std::make_unique<Picture>();
  try {
    LoadPicture("NOSUCH.PIC", *pic, files, testing::QuietConsole());
    FAIL();
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.code, 2);
    EXPECT_TRUE(SameLocation(error.location, check::kPictureOpen));
  }
}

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
