// The page as sixel, kitty and half-block output, where it goes, and what the
// terminal's answers choose.
#include "platform/terminal/graphics/terminal_frames.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/pc/page.h"
#include "platform/png/png_writer.h"
#include "platform/terminal/graphics/terminal_protocols.h"
#include "tests/support/pty_session.h"
#include "tests/window/grey_frames.h"
#include "tests/window/mono_image.h"

namespace gav {
namespace {

using testing::MonoImage;

// Tests the way from a page to terminal graphics and the choices made from a terminal's answers.
// Pages are lit by hand, by pattern or by seeded noise, then become a Bitmap through ScalePage or
// a GreyImage through AveragePage. The sixel and kitty encoders turn these into escape sequences,
// which the tests write to temporary files and have ImageMagick decode, so the result is compared
// as pixels and not as expected text. Tables of cases cover placement on the screen, the reading
// of replies and the choice of a cell size.
void Light(HerculesPage& page, int x, int line) {
  // The leftmost dot of a byte is its highest bit: x = 5 is byte 0, mask 0x04, and x = 8 is byte
  // 1, mask 0x80.
  page[LineOffset(line) + static_cast<std::size_t>(x / 8)] |=
      static_cast<std::uint8_t>(0x80 >> (x % 8));
}

// Fills the bytes of each line from a generator whose sequence the C++ standard fixes, so a seed
// gives the same page on every run. Bytes of the page that belong to no line stay zero.
HerculesPage NoisePage(unsigned seed) {
  HerculesPage page{};
  std::mt19937 random(seed);
  for (int line = 0; line < kPageHeight; ++line) {
    for (int column = 0; column < kLineBytes; ++column) {
      page[LineOffset(line) + static_cast<std::size_t>(column)] =
          static_cast<std::uint8_t>(random());
    }
  }
  return page;
}

// Unpacks a bitmap into one value a pixel, row by row from the top, the form in which the decoded
// frames are compared.
MonoImage BitmapImage(const Bitmap& bitmap) {
  MonoImage image{bitmap.width, bitmap.height, {}};
  for (int y = 0; y < bitmap.height; ++y) {
    for (int x = 0; x < bitmap.width; ++x) image.lit.push_back(bitmap.Lit(x, y) ? 1 : 0);
  }
  return image;
}

std::string TemporaryFile(const std::string& name, const std::string& bytes) {
  const std::string path = ::testing::TempDir() + name;
  // The unnamed stream is closed at the end of this statement, so the bytes are in the file before
  // another program is given the path. An earlier file of the same name is replaced.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// Describes where two images part, or returns an empty string when they are equal, so a failed
// comparison prints the place.
std::string FirstDifference(const MonoImage& a, const MonoImage& b) {
  // Sizes are compared first; the loops below then index both images within the same bounds.
  if (a.width != b.width || a.height != b.height) {
    return std::to_string(a.width) + "x" + std::to_string(a.height) + " against " +
           std::to_string(b.width) + "x" + std::to_string(b.height);
  }
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      if (a.Lit(x, y) != b.Lit(x, y))
        return "first difference at " + std::to_string(x) + ", " + std::to_string(y);
    }
  }
  return "";
}

// ------------------------------------------------------------ placement

struct PlaceCase {
  const char* name;
  int columns, rows;
  CellSize cell;
  // Rows kept free of the image: 25 rows with one spare leave 24, which at 20 pixels a row are 480
  // pixels.
  int spare_rows;
  // Column and row are cell positions counted from 1. Where no image fits, the position is 1, 1
  // and all sizes are 0.
  Placement expected;
};

// The cells left over are halved, rounding down, and 1 is added. In the first row 640 pixels are
// 64 columns, 16 of 80 are left, and the image starts at column 9; in the tall one 35 of 50 rows
// are left, and it starts at row 18.
const PlaceCase kPlaceCases[] = {
    // 800 x 480 pixels above the spare row: 640 x 480, centred across.
    {"HeightBoundSpareRowKept", 80, 25, {10, 20}, 1, {9, 1, 640, 480, 64, 24}},
    // 720 x 540 exactly.
    {"ExactFourByThree", 72, 28, {10, 20}, 1, {1, 1, 720, 540, 72, 27}},
    // 1800 x 900: 1200 x 900, 133.3 cells across rounds up to 134.
    {"WideScreenPartCell", 200, 50, {9, 18}, 0, {34, 1, 1200, 900, 134, 50}},
    // 400 x 1000: width bound, 400 x 300, centred down.
    {"TallScreenWidthBound", 40, 50, {10, 20}, 0, {1, 18, 400, 300, 40, 15}},
    // 655350 x 1310700 claimed: capped at 2880 x 2160, centred across.
    {"EnormousScreenCapped", 65535, 65535, {10, 20}, 0, {32624, 32714, 2880, 2160, 288, 108}},
    {"NoColumnsNothing", 0, 25, {10, 20}, 0, {1, 1, 0, 0, 0, 0}},
    {"OnlyTheSpareRowNothing", 80, 1, {10, 20}, 1, {1, 1, 0, 0, 0, 0}},
    {"ZeroCellNothing", 80, 25, {0, 0}, 0, {1, 1, 0, 0, 0, 0}},
    {"TooSmallForAPixelRowNothing", 1, 1, {1, 1}, 0, {1, 1, 0, 0, 0, 0}},
};

class PlaceImageTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceImageTest, LargestCentredFourByThree) {
  const PlaceCase& row = GetParam();
  const Placement got = PlaceImage(row.columns, row.rows, row.cell, row.spare_rows);
  EXPECT_EQ(got.column, row.expected.column);
  EXPECT_EQ(got.row, row.expected.row);
  EXPECT_EQ(got.pixel_width, row.expected.pixel_width);
  EXPECT_EQ(got.pixel_height, row.expected.pixel_height);
  EXPECT_EQ(got.columns, row.expected.columns);
  EXPECT_EQ(got.rows, row.expected.rows);
}

// GoogleTest makes the case's name part of the test's name, so the names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(TerminalFrames, PlaceImageTest, ::testing::ValuesIn(kPlaceCases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// ------------------------------------------------------------ scaling

TEST(ScalePage, NearestDotUnderEachPixelCentre) {
  // Two opposite corners, a dot inside a byte, and the first dot of a line's second byte.
  HerculesPage page{};
  Light(page, 0, 0);
  Light(page, 3, 5);
  Light(page, 719, 347);
  Light(page, 8, 1);  // bank 1
  const struct {
    const char* name;
    int width, height;
    // The complete set of lit pixels. At half size only the dots (3, 5) and (719, 347) appear: 0
    // and 8 are even, and no pixel's centre takes an even dot there.
    std::vector<std::pair<int, int>> lit;
  } cases[] = {
      {"SameSizeIsThePage", 720, 348, {{0, 0}, {3, 5}, {719, 347}, {8, 1}}},
      // Half size: pixel x shows dot 2x + 1, pixel y line 2y + 1.
      {"HalfSizeTakesOddDots", 360, 174, {{1, 2}, {359, 173}}},
      // Double size: dot d covers pixels 2d and 2d + 1.
      {"DoubleSizeRepeatsEachDot",
       1440,
       696,
       {{0, 0},
        {1, 0},
        {0, 1},
        {1, 1},
        {6, 10},
        {7, 10},
        {6, 11},
        {7, 11},
        {16, 2},
        {17, 2},
        {16, 3},
        {17, 3},
        {1438, 694},
        {1439, 694},
        {1438, 695},
        {1439, 695}}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const Bitmap bitmap = ScalePage(page, row.width, row.height);
    ASSERT_EQ(bitmap.width, row.width);
    ASSERT_EQ(bitmap.height, row.height);
    int lit = 0;
    for (int y = 0; y < bitmap.height; ++y) {
      for (int x = 0; x < bitmap.width; ++x) lit += bitmap.Lit(x, y) ? 1 : 0;
    }
    // The count together with the check of each listed pixel proves that no other pixel is lit.
    EXPECT_EQ(lit, static_cast<int>(row.lit.size()));
    for (const auto& [x, y] : row.lit) EXPECT_TRUE(bitmap.Lit(x, y)) << x << ", " << y;
  }
}

TEST(ScalePage, NothingToScaleGivesAnEmptyBitmap) {
  // One size is zero and the other negative; both come back as 0, so a caller never sees a
  // negative height.
  const Bitmap bitmap = ScalePage(NoisePage(1), 0, -3);
  EXPECT_EQ(bitmap.width, 0);
  EXPECT_EQ(bitmap.height, 0);
  EXPECT_TRUE(bitmap.bits.empty());
}

// ------------------------------------------------------------ averaging

HerculesPage Columns(int period) {
  HerculesPage page{};
  for (int line = 0; line < kPageHeight; ++line) {
    // The period must be above zero, or x would never advance. Column 0 is lit for every period.
    for (int x = 0; x < kPageWidth; x += period) Light(page, x, line);
  }
  return page;
}

HerculesPage EvenLines() {
  HerculesPage page{};
  for (int line = 0; line < kPageHeight; line += 2) {
    for (int x = 0; x < kPageWidth; ++x) Light(page, x, line);
  }
  return page;
}

TEST(AveragePage, ShareOfLitDotsWhereAnAxisShrinks) {
  const HerculesPage every_second = Columns(2);
  const HerculesPage every_third = Columns(3);
  const HerculesPage even_lines = EvenLines();
  const struct {
    const char* name;
    const HerculesPage* page;
    int width, height;
    // What an axis that grows does: kWholeDots keeps each pixel at 0 or 255, while kAreaShare
    // mixes the dots a pixel straddles and can give 128.
    Growing growing;
    // Expected greys of the first pixels of row 0 and of column 0.
    std::vector<int> first_row;
    // The length sets how many pixels are checked. A grey is 255 times the lit share, rounded: a
    // half, 127.5, gives 128; 1 / 1.125 gives 226.7 and so 227; 0.25 / 1.125 gives 56.7 and so 57.
    std::vector<int> first_column;
  } cases[] = {
      // Two dots a pixel, one lit: half.
      {"HalfWidthHalfLit", &every_second, 360, 348, Growing::kWholeDots, {128, 128}, {128, 128}},
      // 1.5 dots a pixel over dots lit, dark, dark: 1 / 1.5, then 0, then 1 / 1.5.
      {"WidthByOneAndAHalf", &every_third, 480, 348, Growing::kWholeDots, {170, 0, 170}, {170}},
      // 1.125 dots a pixel over lit, dark, lit: 1 / 1.125, then 0.25 / 1.125;
      // the lines stay exact where the height grows.
      {"HeightKeptWidthAveraged",
       &every_second,
       640,
       540,
       Growing::kWholeDots,
       {227, 57},
       {227, 227}},
      {"LinesAveragedDotsExact",
       &even_lines,
       1440,
       174,
       Growing::kWholeDots,
       {128, 128},
       {128, 128}},
      // Where nothing shrinks the dots stay dots.
      {"NothingShrinksDotsExact",
       &every_second,
       1440,
       696,
       Growing::kWholeDots,
       {255, 255, 0, 0},
       {255, 255}},
      // Growing by area: a pixel of 2/3 dot over lit, dark: lit, half, dark.
      {"GrowingByArea", &every_second, 1080, 348, Growing::kAreaShare, {255, 128, 0, 255}, {255}},
      {"GrowingLinesByArea", &even_lines, 720, 522, Growing::kAreaShare, {255}, {255, 128, 0, 255}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const GreyImage image = AveragePage(*row.page, row.width, row.height, row.growing);
    ASSERT_EQ(image.width, row.width);
    ASSERT_EQ(image.height, row.height);
    for (std::size_t x = 0; x < row.first_row.size(); ++x) {
      EXPECT_EQ(image.At(static_cast<int>(x), 0), row.first_row[x]) << "x " << x;
    }
    for (std::size_t y = 0; y < row.first_column.size(); ++y) {
      EXPECT_EQ(image.At(0, static_cast<int>(y)), row.first_column[y]) << "y " << y;
    }
  }
}

TEST(AveragePage, EveryDotCountsOnce) {
  // The sum of the greys is the share of the page lit, whatever the size.
  const HerculesPage page = NoisePage(5);
  // The lit dots are counted on the page itself, independently of the averaging under test.
  int lit = 0;
  for (int line = 0; line < kPageHeight; ++line) {
    for (int x = 0; x < kPageWidth; ++x) lit += DotLit(page, x, line) ? 1 : 0;
  }
  const double share = static_cast<double>(lit) / (kPageWidth * kPageHeight);
  for (const auto& [width, height] :
       {std::pair{333, 111}, std::pair{700, 300}, std::pair{97, 347}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    const GreyImage image = AveragePage(page, width, height, Growing::kAreaShare);
    double sum = 0;
    for (const std::uint8_t grey : image.grey) sum += grey;
    // Rounding to whole greys moves a pixel by at most half a step, 0.5 / 255 = 0.00196, so the
    // mean stays within 0.002 even if every pixel were rounded the same way. A dot missed or
    // counted twice at a pixel's edge adds to that.
    EXPECT_NEAR(sum / (255.0 * width * height), share, 0.002);
  }
  // A single zero size is enough to give no pixels.
  EXPECT_TRUE(AveragePage(page, 0, 10, Growing::kAreaShare).grey.empty());
}

// The page is 720 by 348 dots. Its own size does not count as shrinking, and one smaller axis is
// enough even where the other grows.
TEST(ShrinksPage, EitherAxisBelowTheDots) {
  EXPECT_FALSE(ShrinksPage(720, 348));
  EXPECT_FALSE(ShrinksPage(1440, 540));
  EXPECT_TRUE(ShrinksPage(719, 540));
  EXPECT_TRUE(ShrinksPage(1440, 347));
}

// ------------------------------------------------------------ sixel

TEST(SixelEncoder, DecodesBackToTheBitmap) {
  // One encoder serves all the sizes, so anything it kept from one frame would show in the next.
  SixelEncoder encoder;
  const HerculesPage page = NoisePage(7);
  const struct {
    const char* name;
    // 301 pixels at one bit each are 37 whole bytes and 5 bits, so that row does not end on a byte
    // boundary.
    int width, height;
  } cases[] = {
      {"WholePage", 720, 348},
      {"OddWidthRowsStartOnBytes", 301, 145},
      {"FourByThreeScreen", 720, 540},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const Bitmap bitmap = ScalePage(page, row.width, row.height);
    const std::string frame = encoder.Encode(bitmap);
    // The raster attributes: a pixel aspect of 1 to 1, then the width and height in pixels.
    const std::string raster =
        "\"1;1;" + std::to_string(row.width) + ";" + std::to_string(row.height);
    // rfind from position 0 can only match at the start, which makes this a test of the prefix.
    EXPECT_EQ(frame.rfind("\033Pq" + raster, 0), 0u) << testing::Printable(frame.substr(0, 24));
    EXPECT_EQ(frame.substr(frame.size() - 2), "\033\\");
    // The "sixel:" prefix tells ImageMagick the format outright. With two colours nothing is lost,
    // so the decoded frame must equal the bitmap dot for dot.
    const auto decoded = testing::ReadWithImageMagick("sixel:" + TemporaryFile("frame.six", frame));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(FirstDifference(*decoded, BitmapImage(bitmap)), "");
  }
}

// At a shrinking size the frame is the page averaged: 640 x 480 (an 80 x 24
// terminal of 8 x 16 cells) averages the width and repeats lines, 400 x 300
// averages both.
TEST(SixelEncoder, ShrunkFrameDecodesToThePageAveraged) {
  SixelEncoder encoder;
  const HerculesPage page = testing::SceneFullView();
  for (const auto& [width, height] : {std::pair{640, 480}, std::pair{400, 300}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    const std::string frame = encoder.Encode(AveragePage(page, width, height, Growing::kWholeDots));
    EXPECT_EQ(frame.rfind("\033Pq\"1;1;" + std::to_string(width) + ";" + std::to_string(height), 0),
              0u);
    const auto decoded =
        testing::ReadGreysWithImageMagick("sixel:" + TemporaryFile("grey.six", frame));
    ASSERT_TRUE(decoded.has_value());
    const testing::Greys expected =
        testing::ExpectedGreys(page, width, height, testing::Expect::kDotUnderCentre);
    // Sixteen levels: at most 1/30 off a pixel, about half that on average.
    EXPECT_LT(testing::MeanDifference(*decoded, expected), 0.025);
    // The largest difference is checked as well as the mean, which would hide a few badly wrong
    // pixels.
    double worst = 0;
    for (std::size_t index = 0; index < expected.value.size(); ++index) {
      worst = std::max(worst, std::abs(decoded->value[index] - expected.value[index]));
    }
    // Sixteen evenly spaced levels lie 1/15 apart, so the nearest is at most 1/30 away; 0.01 is
    // left for rounding.
    EXPECT_LE(worst, 1.0 / 30 + 0.01);
  }
}

// libsixel rewrites the dither's pixel format after a frame; a second frame
// read as one byte a pixel would run far past the bitmap.
TEST(SixelEncoder, SecondFrameReadsBitsNotBytes) {
  SixelEncoder encoder;
  // At one bit a dot this bitmap is 90 bytes by 348 rows, 31320 in all; at a byte a pixel the same
  // frame would take 250560.
  const Bitmap bitmap = ScalePage(NoisePage(3), 720, 348);
  const std::string first = encoder.Encode(bitmap);
  const std::string second = encoder.Encode(bitmap);
  // The input is the same, so a difference could only come from state the first call left in the
  // encoder.
  EXPECT_EQ(first, second);
}

TEST(SixelEncoder, EmptyBitmapStillEndsTheString) {
  SixelEncoder encoder;
  const std::string frame = encoder.Encode(Bitmap{});
  EXPECT_EQ(frame.substr(0, 2), "\033P");
  EXPECT_EQ(frame.substr(frame.size() - 2), "\033\\");
}

// ------------------------------------------------------------ kitty

std::string Unbase64(const std::string& text) {
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Collects six bits a character and gives out a byte whenever eight are there. "TQ==" brings 19
  // and 16, so the group is 1232 with 12 bits; shifted down by 4 it is 77, 'M', and the four bits
  // left are dropped at '='. Older bits that run off the top are already used.
  std::uint32_t group = 0;
  int bits = 0;
  for (char character : text) {
    if (character == '=') break;
    const std::size_t value = alphabet.find(character);
    // The marker has "bad" where a PNG has its letters, so the callers' check of the signature
    // stops the test.
    if (value == std::string::npos) return "<bad base64>";
    group = (group << 6) | static_cast<std::uint32_t>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((group >> bits) & 0xFF);
    }
  }
  return out;
}

TEST(EncodeKitty, ChunkedPngThatDecodesToTheBitmap) {
  const Bitmap bitmap = ScalePage(NoisePage(11), 720, 540);
  const std::string commands = EncodeKitty(bitmap, 4751, DefaultPngEncoder());
  // Any image held under the same number is deleted first, together with its data. q=2 keeps the
  // terminal from replying, as a reply would arrive among the typed keys.
  const std::string deletion = "\033_Ga=d,d=I,q=2,i=4751\033\\";
  ASSERT_EQ(commands.rfind(deletion, 0), 0u);
  std::string payload;
  std::size_t position = deletion.size();
  int chunks = 0;
  bool last_seen = false;
  // Walks the commands one by one, each ESC _ G, keys, a semicolon, base64 data and ESC \. Every
  // command must begin exactly where the one before it ended, so stray bytes between them fail the
  // test.
  while (position < commands.size()) {
    ASSERT_FALSE(last_seen) << "a chunk after m=0";
    ASSERT_EQ(commands.compare(position, 3, "\033_G"), 0) << "at " << position;
    const std::size_t semicolon = commands.find(';', position);
    const std::size_t end = commands.find("\033\\", position);
    ASSERT_NE(end, std::string::npos);
    const std::string keys = commands.substr(position + 3, semicolon - position - 3);
    const std::string data = commands.substr(semicolon + 1, end - semicolon - 1);
    // The first chunk carries the keys for the whole image: a=T transmits and shows it, f=100 says
    // the data is a PNG.
    if (chunks == 0) {
      EXPECT_NE(keys.find("a=T"), std::string::npos);
      EXPECT_NE(keys.find("f=100"), std::string::npos);
      EXPECT_NE(keys.find("i=4751"), std::string::npos);
      EXPECT_NE(keys.find("q=2"), std::string::npos);
    }
    last_seen = keys.find("m=0") != std::string::npos;
    if (!last_seen) {
      // The protocol allows at most 4096 bytes of data a chunk. As 4096 is a multiple of 4, no
      // base64 group is split between chunks.
      EXPECT_EQ(data.size(), 4096u);
    }
    payload += data;
    position = end + 2;
    ++chunks;
  }
  EXPECT_TRUE(last_seen);
  // With a single chunk the size check above would never have run.
  EXPECT_GT(chunks, 1);
  const std::string png = Unbase64(payload);
  // The first byte of a PNG is 0x89, so the letters begin at 1.
  ASSERT_EQ(png.substr(1, 3), "PNG");
  const auto decoded = testing::ReadWithImageMagick(TemporaryFile("frame.png", png));
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(FirstDifference(*decoded, BitmapImage(bitmap)), "");
}

TEST(EncodeKitty, ShrunkFrameIsAnEightBitGreyPngOfTheAveragedPage) {
  const HerculesPage page = testing::SceneFullView();
  const GreyImage image = AveragePage(page, 640, 480, Growing::kWholeDots);
  const std::string commands = EncodeKitty(image, 4751, DefaultPngEncoder());
  std::string payload;
  // Starting at the a=T command passes over the deletion, which carries no data; each later ESC _
  // G is a further chunk of the same image.
  for (std::size_t position = commands.find("\033_Ga=T"); position != std::string::npos;
       position = commands.find("\033_G", position + 1)) {
    const std::size_t semicolon = commands.find(';', position);
    payload += commands.substr(semicolon + 1, commands.find("\033\\", position) - semicolon - 1);
  }
  const std::string png = Unbase64(payload);
  ASSERT_EQ(png.substr(1, 3), "PNG");
  // IHDR: width, height, then bit depth 8 and colour type 0 (grey).
  EXPECT_EQ(static_cast<int>(png[24]), 8);
  // Eight bytes of signature, four each of chunk length, type, width and height put the bit depth
  // at offset 24 and the colour type at 25.
  EXPECT_EQ(static_cast<int>(png[25]), 0);
  const auto decoded = testing::ReadGreysWithImageMagick(TemporaryFile("grey.png", png));
  ASSERT_TRUE(decoded.has_value());
  // Much tighter than for sixel: 256 levels in place of sixteen leave at most 0.002 of rounding a
  // pixel.
  EXPECT_LT(testing::MeanDifference(
                *decoded, testing::ExpectedGreys(page, 640, 480, testing::Expect::kDotUnderCentre)),
            0.003);
}

// ------------------------------------------------------------ answers

struct AnswersCase {
  const char* name;
  std::vector<std::string> replies;
  TerminalGraphics graphics;
  // Width, then height, while the terminal's report gives the height first: "6;20;10t" is a cell
  // 10 wide and 20 high.
  CellSize cell;
  // True just for the rows with a complete device attributes reply, from ESC [ ? to the final c. A
  // kitty or cell size reply alone does not count, but "ESC [ ? ; ; c" does, though its parameters
  // are empty.
  bool answered;
};

// Numbers are matched whole: 4 means sixel but 42 and 14 do not, and a kitty reply for image 311
// does not answer for 31. Sixel is preferred when both are offered, and a reply that is cut short
// or malformed changes nothing that was learnt from others.
const AnswersCase kAnswersCases[] = {
    {"SixelInDeviceAttributes", {"\033[?62;4;22c"}, TerminalGraphics::kSixel, {}, true},
    {"SixelAsOnlyParameter", {"\033[?4c"}, TerminalGraphics::kSixel, {}, true},
    {"FourtyTwoIsNotFour", {"\033[?62;42;14c"}, TerminalGraphics::kSymbols, {}, true},
    {"NoSixel", {"\033[?64;1;2;6;9;15;18;21;22c"}, TerminalGraphics::kSymbols, {}, true},
    {"KittyAnsweredOk",
     {"\033_Gi=31;OK\033\\", "\033[?62;22c"},
     TerminalGraphics::kKitty,
     {},
     true},
    {"KittyWithoutAttributes", {"\033_Gi=31;OK\033\\"}, TerminalGraphics::kKitty, {}, false},
    {"SixelBeatsKitty", {"\033_Gi=31;OK\033\\", "\033[?62;4c"}, TerminalGraphics::kSixel, {}, true},
    {"KittyError",
     {"\033_Gi=31;EINVAL:bad\033\\", "\033[?62c"},
     TerminalGraphics::kSymbols,
     {},
     true},
    {"KittyReplyToAnotherImage", {"\033_Gi=311;OK\033\\"}, TerminalGraphics::kSymbols, {}, false},
    {"CellSizeReport", {"\033[6;20;10t", "\033[?62c"}, TerminalGraphics::kSymbols, {10, 20}, true},
    {"AbsurdCellSizeIgnored", {"\033[6;0;99999t"}, TerminalGraphics::kSymbols, {}, false},
    {"GarbageIgnored",
     {"hello", "\033[?;;c", "\033_G;OK\033\\", "\033[6;x;yt", "\033[?62;4"},
     TerminalGraphics::kSymbols,
     {},
     true},
    {"NoAnswerAtAll", {}, TerminalGraphics::kSymbols, {}, false},
};

class AnswersTest : public ::testing::TestWithParam<AnswersCase> {};

TEST_P(AnswersTest, ChooseTheBestTheTerminalOffers) {
  const AnswersCase& row = GetParam();
  const TerminalAnswers answers = ReadAnswers(row.replies);
  EXPECT_EQ(ChooseProtocol(row.replies).graphics, row.graphics);
  EXPECT_EQ(answers.cell.width, row.cell.width);
  EXPECT_EQ(answers.cell.height, row.cell.height);
  EXPECT_EQ(answers.answered, row.answered);
}

INSTANTIATE_TEST_SUITE_P(TerminalFrames, AnswersTest, ::testing::ValuesIn(kAnswersCases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(ChooseCellSize, SizeReportThenAnswersThenFallback) {
  TerminalAnswers told;
  told.cell = {9, 17};
  TerminalAnswers area;
  // Only the whole text area is known here: 1600 by 900 pixels over 160 by 45 cells give 10 by 20.
  area.text_area = {1600, 900};
  const TerminalAnswers none;
  const struct {
    const char* name;
    // Columns, rows, then the screen's pixels. 800 by 480 over 80 by 24 gives 10 by 20 and wins
    // over the 9 by 17 that was answered; 40 by 10 is less than a pixel a cell and is passed over.
    TerminalSize size;
    const TerminalAnswers* answers;
    int width, height;
  } cases[] = {
      {"PixelsInSizeReport", {80, 24, 800, 480}, &told, 10, 20},
      {"CellSizeAnswer", {80, 24, 0, 0}, &told, 9, 17},
      {"TextAreaAnswer", {160, 45, 0, 0}, &area, 10, 20},
      {"NothingToldFallsBack",
       {80, 24, 0, 0},
       &none,
       kFallbackCellSize.width,
       kFallbackCellSize.height},
      {"PixelsSmallerThanCellsIgnored",
       {80, 24, 40, 10},
       &none,
       kFallbackCellSize.width,
       kFallbackCellSize.height},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const CellSize cell = ChooseCellSize(row.size, *row.answers);
    EXPECT_EQ(cell.width, row.width);
    EXPECT_EQ(cell.height, row.height);
  }
}

TEST(GraphicsQuery, OneRequestEndingWithDeviceAttributes) {
  // Asks for the cell size, the text area in pixels and the device attributes. The last is a
  // question nearly every terminal answers, and replies come in the order asked, so its reply
  // shows that no earlier one is still to come.
  EXPECT_EQ(GraphicsQuery(Asking::kScreenOnly, {}), "\033[16t\033[14t\033[c");
  const std::string with_kitty = GraphicsQuery(Asking::kEveryProtocol, {});
  // The sixel limit first, then the kitty question.
  EXPECT_EQ(with_kitty.rfind("\033[?2;1;0S\033_Gi=31,", 0), 0u);
  // a=q asks whether the terminal could take an image without storing or showing one.
  EXPECT_NE(with_kitty.find("a=q"), std::string::npos);
  EXPECT_EQ(with_kitty.substr(with_kitty.size() - 3), "\033[c");
}

}  // namespace
}  // namespace gav
