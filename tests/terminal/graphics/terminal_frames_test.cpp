// The page as sixel, kitty and half-block output, where it goes, and what the
// terminal's answers choose.
#include "platform/terminal/graphics/terminal_frames.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/pc/page.h"
#include "platform/png/png_writer.h"
#include "platform/terminal/graphics/terminal_protocols.h"
#include "tests/support/grey_frames.h"
#include "tests/support/mono_image.h"
#include "tests/support/pty_session.h"
#include "tests/view/page_patterns.h"

namespace gav {
namespace {

using testing::Columns;
using testing::NoisePage;

using testing::MonoImage;

// Stores one value a dot, 1 for lit and 0 for dark, row after row from the top left, so that a
// source bitmap can be held against a decoded image by FirstDifference.
MonoImage BitmapImage(const Bitmap& bitmap) {
  MonoImage image{bitmap.width, bitmap.height, {}};
  for (int y = 0; y < bitmap.height; ++y) {
    for (int x = 0; x < bitmap.width; ++x) image.lit.push_back(bitmap.Lit(x, y) ? 1 : 0);
  }
  return image;
}

// The stream is a temporary that closes at the end of its statement, so the bytes are flushed
// before the path is handed to another program. Binary mode keeps newline bytes as they are. A
// name used again overwrites the earlier file, which the loops below rely on.
std::string TemporaryFile(const std::string& name, const std::string& bytes) {
  const std::string path = ::testing::TempDir() + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// Empty means equal, so a test expects "" and a failure prints the place itself. Sizes are
// compared first because the loops index both images by the bounds of a.
std::string FirstDifference(const MonoImage& a, const MonoImage& b) {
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
  // Rows withheld from the image before it is fitted: 25 rows of 20 pixels with one spare leave
  // 480 pixels of height, not 500.
  int spare_rows;
  // In order: column and row of the top left cell, counted from 1, then the size in pixels, then
  // the size in cells.
  Placement expected;
};

// Cells are rounded up to cover a part cell, and the free cells are halved rounding down: 200
// columns less 134 leave 66, so the image starts at 33 + 1 = 34. With 50 rows less 15 the 35 left
// give 17 + 1 = 18. Where nothing fits, the position is 1, 1 and the sizes are all zero.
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
    // 161 x 120: 161 wide would be 120.75 high, more than there is, so the
    // height bounds it: 160 x 120, never wider than the screen's shape.
    {"NeverWiderThanFourByThree", 23, 8, {7, 15}, 0, {1, 1, 160, 120, 23, 8}},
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

// The name becomes part of the test's name, where GoogleTest takes only letters, digits and
// underscores and wants no duplicates. The name field of a new row must keep to that.
INSTANTIATE_TEST_SUITE_P(TerminalFrames, PlaceImageTest, ::testing::ValuesIn(kPlaceCases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// ------------------------------------------------------------ sixel

TEST(SixelEncoder, DecodesBackToTheBitmap) {
  // One encoder serves all three sizes, so anything it keeps from a larger or smaller frame would
  // show in the next one.
  SixelEncoder encoder;
  const HerculesPage page = NoisePage(7);
  // 301 is no multiple of 8: at one bit a dot a row fills 37 bytes and 5 bits more, so a reader
  // that ran rows together without padding would slant the picture.
  const struct {
    const char* name;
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
    // Sixel raster attributes: a pixel aspect of 1 to 1, then the width and height in pixels.
    const std::string raster =
        "\"1;1;" + std::to_string(row.width) + ";" + std::to_string(row.height);
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix.
    EXPECT_EQ(frame.rfind("\033Pq" + raster, 0), 0u) << testing::Printable(frame.substr(0, 24));
    EXPECT_EQ(frame.substr(frame.size() - 2), "\033\\");
    // The "sixel:" prefix names the format to ImageMagick instead of leaving it to the file's
    // extension.
    const auto decoded = testing::ReadWithImageMagick("sixel:" + TemporaryFile("frame.six", frame));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(FirstDifference(*decoded, BitmapImage(bitmap)), "");
  }
}

// At a shrinking size the frame is the page averaged: 640 x 480 (an 80 x 24
// terminal of 8 x 16 cells) averages the width and repeats lines, 400 x 300
// averages both. Every second column lit gives greys worked out by hand:
// at 640 wide a pixel is 1.125 dots, so pixel 0 covers a lit dot (8/9) and
// pixel 1 a quarter of the next lit one (2/9), pixel 2 the three quarters
// left of it (2/3); at 400 wide each 1.8 dots hold exactly one lit dot (5/9).
TEST(SixelEncoder, ShrunkFrameDecodesToThePageAveraged) {
  SixelEncoder encoder;
  const HerculesPage scene = testing::SceneFullView();
  const HerculesPage every_second = Columns(2);
  const struct {
    int width, height;
    std::vector<double> first_pixels;  // of row 0, of every second column lit
  } cases[] = {{640, 480, {8.0 / 9, 2.0 / 9, 2.0 / 3}}, {400, 300, {5.0 / 9, 5.0 / 9, 5.0 / 9}}};
  // Sixteen levels: at most 1/30 off a pixel, about half that on average.
  constexpr double kLevelError = 1.0 / 30 + 0.01;
  for (const auto& row : cases) {
    SCOPED_TRACE(std::to_string(row.width) + " x " + std::to_string(row.height));
    const GreyImage averaged = AveragePage(scene, row.width, row.height, Growing::kWholeDots);
    const std::string frame = encoder.Encode(averaged);
    EXPECT_EQ(frame.rfind(
                  "\033Pq\"1;1;" + std::to_string(row.width) + ";" + std::to_string(row.height), 0),
              0u);
    const auto decoded =
        testing::ReadGreysWithImageMagick("sixel:" + TemporaryFile("grey.six", frame));
    ASSERT_TRUE(decoded.has_value());
    const testing::Greys expected = testing::GreysOf(averaged);
    // Tighter than the bound on a single pixel: a shift of all greys in one direction could stay
    // within that bound and still fail here. Rounding alone averages near 1/60, or 0.017.
    EXPECT_LT(testing::MeanDifference(*decoded, expected), 0.025);
    double worst = 0;
    // Pixels are paired by index, so both images must have the same size and row order.
    for (std::size_t index = 0; index < expected.value.size(); ++index) {
      worst = std::max(worst, std::abs(decoded->value[index] - expected.value[index]));
    }
    // Neighbouring levels are 1/15 apart, so the nearest is at most 1/30 away. With the 0.01 of
    // slack the limit is about 0.043.
    EXPECT_LE(worst, kLevelError);

    // The scene above is judged against AveragePage's own output, which would hide a mistake in
    // the averaging. These columns are judged against fractions worked out by hand: 8/9 is 0.889,
    // the nearest level is 13/15 or 0.867, and the 0.022 between them is within the limit.
    const auto columns = testing::ReadGreysWithImageMagick(
        "sixel:" +
        TemporaryFile("columns.six", encoder.Encode(AveragePage(every_second, row.width, row.height,
                                                                Growing::kWholeDots))));
    ASSERT_TRUE(columns.has_value());
    for (std::size_t x = 0; x < row.first_pixels.size(); ++x) {
      EXPECT_NEAR(columns->At(static_cast<int>(x), 0), row.first_pixels[x], kLevelError)
          << "x " << x;
    }
  }
}

// libsixel rewrites the dither's pixel format after a frame; a second frame
// read as one byte a pixel would run far past the bitmap.
TEST(SixelEncoder, SecondFrameReadsBitsNotBytes) {
  SixelEncoder encoder;
  const Bitmap bitmap = ScalePage(NoisePage(3), 720, 348);
  const std::string first = encoder.Encode(bitmap);
  // It has to be the same encoder object, since a new one would start from a fresh dither and
  // prove nothing about the state left behind.
  const std::string second = encoder.Encode(bitmap);
  EXPECT_EQ(first, second);
}

TEST(SixelEncoder, EmptyBitmapStillEndsTheString) {
  SixelEncoder encoder;
  const std::string frame = encoder.Encode(Bitmap{});
  // Even without pixels the frame opens a device control string. Left open, it would make the
  // terminal take the output that follows as image data.
  EXPECT_EQ(frame.substr(0, 2), "\033P");
  EXPECT_EQ(frame.substr(frame.size() - 2), "\033\\");
}

// ------------------------------------------------------------ kitty

std::string Unbase64(const std::string& text) {
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::uint32_t group = 0;
  int bits = 0;
  for (char character : text) {
    if (character == '=') break;
    const std::size_t value = alphabet.find(character);
    // The marker makes the callers' signature check fail, since its characters 1 to 3 are "bad"
    // and not "PNG".
    if (value == std::string::npos) return "<bad base64>";
    group = (group << 6) | static_cast<std::uint32_t>(value);
    bits += 6;
    // Only the low bits of group are still unread; older ones are shifted out at the top or masked
    // away. For "UE", 20 and 4 give 1284 in 12 bits; shifting right by 4 leaves 80, the letter P,
    // and 4 bits wait for the next character. Bits left over at the end are padding and are
    // dropped.
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((group >> bits) & 0xFF);
    }
  }
  return out;
}

// The data of every chunk of the transmission, joined.
std::string PngPayload(const std::string& commands) {
  std::string payload;
  // Starting at a=T skips the deletion command in front, which has no data. Later chunks do not
  // repeat that key, so from there on any graphics command counts.
  for (std::size_t position = commands.find("\033_Ga=T"); position != std::string::npos;
       position = commands.find("\033_G", position + 1)) {
    const std::size_t semicolon = commands.find(';', position);
    payload += commands.substr(semicolon + 1, commands.find("\033\\", position) - semicolon - 1);
  }
  return payload;
}

TEST(EncodeKitty, ChunkedPngThatDecodesToTheBitmap) {
  const Bitmap bitmap = ScalePage(NoisePage(11), 720, 540);
  const std::string commands = EncodeKitty(bitmap, 4751, DefaultPngEncoder());
  const std::string deletion = "\033_Ga=d,d=I,q=2,i=4751\033\\";
  ASSERT_EQ(commands.rfind(deletion, 0), 0u);
  std::string payload;
  std::size_t position = deletion.size();
  int chunks = 0;
  bool last_seen = false;
  while (position < commands.size()) {
    ASSERT_FALSE(last_seen) << "a chunk after m=0";
    // Each chunk must begin exactly where the last one ended, so stray bytes between commands fail
    // here.
    ASSERT_EQ(commands.compare(position, 3, "\033_G"), 0) << "at " << position;
    const std::size_t semicolon = commands.find(';', position);
    const std::size_t end = commands.find("\033\\", position);
    ASSERT_NE(end, std::string::npos);
    const std::string keys = commands.substr(position + 3, semicolon - position - 3);
    const std::string data = commands.substr(semicolon + 1, end - semicolon - 1);
    // Only the first chunk has to carry the full keys: f=100 says the data is PNG, and q=2 keeps
    // the terminal from sending replies that would arrive among the key presses.
    if (chunks == 0) {
      EXPECT_NE(keys.find("a=T"), std::string::npos);
      EXPECT_NE(keys.find("f=100"), std::string::npos);
      EXPECT_NE(keys.find("i=4751"), std::string::npos);
      EXPECT_NE(keys.find("q=2"), std::string::npos);
    }
    last_seen = keys.find("m=0") != std::string::npos;
    // The protocol allows at most 4096 characters a chunk and wants a multiple of 4 in all but the
    // last. Full chunks therefore never split a base64 group, and the joined data decodes as one
    // text.
    if (!last_seen) {
      EXPECT_EQ(data.size(), 4096u);
    }
    payload += data;
    position = end + 2;
    ++chunks;
  }
  EXPECT_TRUE(last_seen);
  // Guards the test itself: a picture that fitted in one chunk would leave the splitting untried.
  // A full chunk holds 3072 bytes of PNG, while this bitmap takes 48600 before compression.
  EXPECT_GT(chunks, 1);
  const std::string png = Unbase64(payload);
  // Byte 0 of the PNG signature is not a letter, so the name starts at byte 1.
  ASSERT_EQ(png.substr(1, 3), "PNG");
  const auto decoded = testing::ReadWithImageMagick(TemporaryFile("frame.png", png));
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(FirstDifference(*decoded, BitmapImage(bitmap)), "");
}

TEST(EncodeKitty, ShrunkFrameIsAnEightBitGreyPngOfTheAveragedPage) {
  const HerculesPage page = testing::SceneFullView();
  const GreyImage image = AveragePage(page, 640, 480, Growing::kWholeDots);
  const std::string commands = EncodeKitty(image, 4751, DefaultPngEncoder());
  const std::string png = Unbase64(PngPayload(commands));
  // The fixed offsets below hold only for a PNG: 8 bytes of signature, 4 of length, 4 of chunk
  // type, and 4 each for width and height put the bit depth at byte 24.
  ASSERT_EQ(png.substr(1, 3), "PNG");
  // IHDR: width, height, then bit depth 8 and colour type 0 (grey).
  EXPECT_EQ(static_cast<int>(png[24]), 8);
  EXPECT_EQ(static_cast<int>(png[25]), 0);
  const auto decoded = testing::ReadGreysWithImageMagick(TemporaryFile("grey.png", png));
  ASSERT_TRUE(decoded.has_value());
  // Rounding to 256 greys is off by at most 1/510, about 0.002, so this is far stricter than the
  // bound for sixteen sixel levels.
  EXPECT_LT(testing::MeanDifference(*decoded, testing::GreysOf(image)), 0.003);
  // Every second column lit, 1.125 dots a pixel: 8/9, 2/9, 2/3 of white,
  // each rounded to the nearest of 256 greys.
  const std::string columns = Unbase64(PngPayload(EncodeKitty(
      AveragePage(Columns(2), 640, 480, Growing::kWholeDots), 4751, DefaultPngEncoder())));
  const auto columns_decoded =
      testing::ReadGreysWithImageMagick(TemporaryFile("columns.png", columns));
  ASSERT_TRUE(columns_decoded.has_value());
  // 8/9 of 255 is 226.67, rounded to 227, and 2/9 is 56.67, rounded to 57. 2/3 is 170 exactly,
  // read from the last row because the columns look the same on every line.
  EXPECT_DOUBLE_EQ(columns_decoded->At(0, 0), 227 / 255.0);
  EXPECT_DOUBLE_EQ(columns_decoded->At(1, 0), 57 / 255.0);
  EXPECT_DOUBLE_EQ(columns_decoded->At(2, 479), 170 / 255.0);
}

// ------------------------------------------------------------ answers

struct AnswersCase {
  const char* name;
  // One string for each reply, in the order of arrival.
  std::vector<std::string> replies;
  TerminalGraphics graphics;
  CellSize cell;
  // Follows the device attributes report alone: a kitty OK or a cell size report without it leaves
  // this false.
  bool answered;
};

// An empty cell means that no size was learnt. The size report gives height before width, so
// 6;20;10 is a cell 10 wide and 20 high, and one bad number drops the whole report. In the garbage
// row it is the attributes report with empty parameters that counts as an answer; the one cut off
// before its final c does not offer sixel.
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
  // The same replies are read twice: ReadAnswers gives the cell size and whether the terminal
  // answered, ChooseProtocol gives the graphics.
  const TerminalAnswers answers = ReadAnswers(row.replies);
  EXPECT_EQ(ChooseProtocol(row.replies).graphics, row.graphics);
  EXPECT_EQ(answers.cell.width, row.cell.width);
  EXPECT_EQ(answers.cell.height, row.cell.height);
  EXPECT_EQ(answers.answered, row.answered);
}

INSTANTIATE_TEST_SUITE_P(TerminalFrames, AnswersTest, ::testing::ValuesIn(kAnswersCases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// Sources are tried in order of preference. 800 x 480 pixels over 80 x 24 cells give 10 x 20 and
// win over the answered 9 x 17; a text area of 1600 x 900 over 160 x 45 cells gives 10 x 20 as
// well. 40 pixels over 80 columns would be less than one pixel a cell, so that report is passed
// over.
TEST(ChooseCellSize, SizeReportThenAnswersThenFallback) {
  TerminalAnswers told;
  told.cell = {9, 17};
  TerminalAnswers area;
  area.text_area = {1600, 900};
  const TerminalAnswers none;
  const struct {
    const char* name;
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

// Device attributes are asked last because terminals answer in order and nearly all of them answer
// this one, so its reply shows that no earlier answer is still to come. 16t asks for the cell size
// and 14t for the text area in pixels.
TEST(GraphicsQuery, OneRequestEndingWithDeviceAttributes) {
  EXPECT_EQ(GraphicsQuery(Asking::kScreenOnly, {}), "\033[16t\033[14t\033[c");
  const std::string with_kitty = GraphicsQuery(Asking::kEveryProtocol, {});
  // The sixel limit first, then the kitty question.
  EXPECT_EQ(with_kitty.rfind("\033[?2;1;0S\033_Gi=31,", 0), 0u);
  // a=q asks whether the image could be loaded without storing or showing it.
  EXPECT_NE(with_kitty.find("a=q"), std::string::npos);
  EXPECT_EQ(with_kitty.substr(with_kitty.size() - 3), "\033[c");
}

}  // namespace
}  // namespace gav
