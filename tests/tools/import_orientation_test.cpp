// A photo imports the way it is meant to be seen: the Orientation of a
// JPEG's Exif block and a TIFF's own Orientation tag (1 to 8) turn it before
// it is scaled. The photos are made here: a stored 64 x 32 image, white
// with a black block over its left quarter and top half, encoded by
// libjpeg-turbo with an Exif block put in by hand, or by libtiff with the tag.
#include <gtest/gtest.h>
#include <tiffio.h>
#include <turbojpeg.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "picture/picture.h"
#include "tests/support/temp_folder.h"
#include "tests/tools/tool_support.h"

namespace gav::testing {
namespace {

constexpr int kStoredWidth = 64;
constexpr int kStoredHeight = 32;

std::vector<std::uint8_t> StoredGreys() {
  std::vector<std::uint8_t> greys(kStoredWidth * kStoredHeight, 255);
  for (int y = 0; y < kStoredHeight / 2; ++y)
    for (int x = 0; x < kStoredWidth / 4; ++x) greys[y * kStoredWidth + x] = 0;
  return greys;
}

std::vector<std::uint8_t> PlainJpeg() {
  tjhandle handle = tjInitCompress();
  std::vector<std::uint8_t> greys = StoredGreys();
  unsigned char* encoded = nullptr;
  unsigned long size = 0;
  const int failed = tjCompress2(handle, greys.data(), kStoredWidth, 0, kStoredHeight, TJPF_GRAY,
                                 &encoded, &size, TJSAMP_GRAY, 95, 0);
  std::vector<std::uint8_t> jpeg;
  if (failed == 0) jpeg.assign(encoded, encoded + size);
  tjFree(encoded);
  tjDestroy(handle);
  return jpeg;
}

// An APP1 Exif segment whose IFD0 holds the given 12-byte entries, in the
// byte order of "II" (little-endian) or "MM".
std::vector<std::uint8_t> ExifSegment(bool big_endian,
                                      const std::vector<std::vector<std::uint8_t>>& entries,
                                      std::uint32_t directory = 8) {
  // Byte by byte: GCC 12's Release build misreads an insert of a braced
  // list into a small vector as an overflow.
  const auto put = [](std::vector<std::uint8_t>& out, std::initializer_list<unsigned> bytes) {
    for (const unsigned byte : bytes) out.push_back(static_cast<std::uint8_t>(byte));
  };
  const auto put16 = [big_endian, &put](std::vector<std::uint8_t>& out, unsigned value) {
    if (big_endian)
      put(out, {(value >> 8) & 0xFF, value & 0xFF});
    else
      put(out, {value & 0xFF, (value >> 8) & 0xFF});
  };
  std::vector<std::uint8_t> tiff = big_endian ? Text("MM") : Text("II");
  put16(tiff, 42);
  put16(tiff, big_endian ? directory >> 16 : directory & 0xFFFF);
  put16(tiff, big_endian ? directory & 0xFFFF : directory >> 16);
  put16(tiff, static_cast<unsigned>(entries.size()));
  for (const std::vector<std::uint8_t>& entry : entries)
    tiff.insert(tiff.end(), entry.begin(), entry.end());
  put(tiff, {0, 0, 0, 0});
  std::vector<std::uint8_t> segment;
  put(segment, {0xFF, 0xE1});
  const std::size_t length = 2 + 6 + tiff.size();
  put(segment, {static_cast<unsigned>(length >> 8) & 0xFF, static_cast<unsigned>(length) & 0xFF});
  put(segment, {'E', 'x', 'i', 'f', 0, 0});
  for (const std::uint8_t byte : tiff) segment.push_back(byte);
  return segment;
}

// IFD0's Orientation entry: tag 0112h, type SHORT, count 1, the value.
std::vector<std::uint8_t> OrientationEntry(bool big_endian, int value, int type = 3) {
  if (big_endian)
    return {0x01, 0x12, 0, std::uint8_t(type), 0, 0, 0, 1, 0, std::uint8_t(value), 0, 0};
  return {0x12, 0x01, std::uint8_t(type), 0, 1, 0, 0, 0, std::uint8_t(value), 0, 0, 0};
}

std::vector<std::uint8_t> JpegWith(const std::vector<std::uint8_t>& segment) {
  std::vector<std::uint8_t> jpeg = PlainJpeg();
  jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());  // after SOI
  return jpeg;
}

std::vector<std::uint8_t> TiffWith(const std::filesystem::path& path, int orientation) {
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  if (tiff == nullptr) return {};
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kStoredWidth);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kStoredHeight);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kStoredHeight);
  TIFFSetField(tiff, TIFFTAG_ORIENTATION, orientation);
  std::vector<std::uint8_t> greys = StoredGreys();
  for (int y = 0; y < kStoredHeight; ++y)
    TIFFWriteScanline(tiff, &greys[y * kStoredWidth], static_cast<std::uint32_t>(y), 0);
  TIFFClose(tiff);
  return ReadBytes(path);
}

Picture Imported(const std::vector<std::uint8_t>& image) {
  const ToolRun run =
      RunTool({"import", "--fill", "--area", "all", "--dither", "none", "-", "-"}, image);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  Picture picture{};
  if (run.out.size() == kPictureBytes) std::copy(run.out.begin(), run.out.end(), picture.begin());
  return picture;
}

enum class Corner { kTopLeft, kTopRight, kBottomRight, kBottomLeft };

// Stretched over the picture, the block is 64 x 128 pixels in its corner as
// stored, 128 x 64 where the sides swap. Probes 32 and 96 pixels in from
// each corner tell which corner and which shape.
void ExpectBlock(const Picture& picture, Corner corner, bool sides_swapped) {
  const auto grade_from = [&picture](Corner from, int across, int down) {
    const bool right = from == Corner::kTopRight || from == Corner::kBottomRight;
    const bool bottom = from == Corner::kBottomLeft || from == Corner::kBottomRight;
    return Grade(picture, right ? 255 - across : across, bottom ? 255 - down : down);
  };
  for (const Corner each :
       {Corner::kTopLeft, Corner::kTopRight, Corner::kBottomRight, Corner::kBottomLeft}) {
    EXPECT_EQ(grade_from(each, 32, 32), each == corner ? 0 : 7)
        << "corner " << static_cast<int>(each);
  }
  EXPECT_EQ(grade_from(corner, 96, 32), sides_swapped ? 0 : 7) << "across";
  EXPECT_EQ(grade_from(corner, 32, 96), sides_swapped ? 7 : 0) << "down";
}

struct Seen {
  int orientation;
  Corner corner;  // where the stored top left ends up
  bool sides_swapped;
};

// Hand-worked from the tag's definition: the stored top left pixel is seen
// at this corner.
constexpr Seen kSeen[] = {
    {1, Corner::kTopLeft, false},     {2, Corner::kTopRight, false},
    {3, Corner::kBottomRight, false}, {4, Corner::kBottomLeft, false},
    {5, Corner::kTopLeft, true},      {6, Corner::kTopRight, true},
    {7, Corner::kBottomRight, true},  {8, Corner::kBottomLeft, true},
};

TEST(ImportOrientation, JpegExifOrientationTurnsThePhoto) {
  for (const Seen& row : kSeen) {
    for (const bool big_endian : {true, false}) {
      SCOPED_TRACE("orientation " + std::to_string(row.orientation) + (big_endian ? " MM" : " II"));
      const Picture picture = Imported(
          JpegWith(ExifSegment(big_endian, {OrientationEntry(big_endian, row.orientation)})));
      ExpectBlock(picture, row.corner, row.sides_swapped);
    }
  }
}

TEST(ImportOrientation, TiffOrientationTagTurnsTheImage) {
  const TempFolder folder{"gavtool-tiff-orientation"};
  for (const Seen& row : kSeen) {
    SCOPED_TRACE("orientation " + std::to_string(row.orientation));
    const std::vector<std::uint8_t> tiff =
        TiffWith(folder / (std::to_string(row.orientation) + "-turned.tif"), row.orientation);
    ASSERT_FALSE(tiff.empty());
    ExpectBlock(Imported(tiff), row.corner, row.sides_swapped);
  }
}

// An Exif block that says nothing usable leaves the photo as stored, and
// never reads past what it holds.
TEST(ImportOrientation, DamagedOrUnusableExifLeavesThePhotoAsStored) {
  const struct {
    const char* name;
    std::vector<std::uint8_t> segment;
  } rows[] = {
      {"NoExif", {}},
      {"ValueNine", ExifSegment(true, {OrientationEntry(true, 9)})},
      {"ValueZero", ExifSegment(true, {OrientationEntry(true, 0)})},
      {"NotAShort", ExifSegment(true, {OrientationEntry(true, 6, 4)})},
      {"DirectoryPastTheEnd", ExifSegment(true, {OrientationEntry(true, 6)}, 0xFFFFFFF0)},
      {"DirectoryAtTheLastByte", ExifSegment(true, {OrientationEntry(true, 6)}, 25)},
      {"OtherTagOnly", ExifSegment(true, {{0x01, 0x0F, 0, 2, 0, 0, 0, 4, 'A', 'B', 'C', 0}})},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ExpectBlock(Imported(JpegWith(row.segment)), Corner::kTopLeft, false);
  }
}

}  // namespace
}  // namespace gav::testing
