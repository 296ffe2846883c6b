/*
 * Pins the printer stream of HardCopy byte for byte, and the random draws behind its mode 3. Most
 * tests print a made-up picture through PrintRun and compare the result with a stream built from a
 * repeated pixel, written out by hand, or held as golden bytes. A stream is a 3-byte line-spacing
 * command, the bands, each closed by CR LF, and a final ESC 2. A copy covers 240 columns by 232
 * rows, in bands of 2, 4 or 8 rows for modes 1, 2 and 3. The dither state outlives a copy within
 * one PrintRun, so the order of mode-3 copies matters. The last tests check RandomVariant alone,
 * state by state.
 */
#include "hardcopy/hard_copy.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "runtime/program_end.h"
#include "tests/fakes/fakes.h"
#include "tests/hardcopy/golden_streams.h"
#include "tests/hardcopy/stream_support.h"

namespace gav::testing {
namespace {

// One program run: a printer, an idle keyboard and the dither state from 0.
struct PrintRun {
  RecordingPrinter printer;
  FakeKeyboard keyboard;
  FakeConsole console;
  std::uint32_t DitherSeed = 0;

  // Returns the stream of this copy alone, by value, so two calls may stand in one comparison in
  // either order. DitherSeed is deliberately not reset: a mode-3 copy goes on from where the one
  // before it stopped, and a test that needs equal draws sets it back to 0 itself.
  Bytes Copy(const Picture& picture, std::int16_t x, std::int16_t y, std::int16_t mode) {
    printer.bytes.clear();
    HardCopy(picture, x, y, mode, DitherSeed, {printer, {keyboard, console}});
    return printer.bytes;
  }
};

// One uniform picture and its expected streams in modes 1 and 2, where a pixel is four dot columns
// wide and a row two pins high.
struct UniformCase {
  const char* name;
  int grade;
  // One byte per dot column, the top pin in the highest bit. Mode 1 puts two rows in a band and
  // uses the upper four pins only; mode 2 puts four rows on all eight, so F0h here goes with FFh
  // there.
  std::array<std::uint8_t, 4> mode1_pixel;
  std::array<std::uint8_t, 4> mode2_pixel;
  // Dot columns sent per band once blank ones at the right end are dropped. Grade 6 ends each
  // pixel in two blank columns, so 240 * 4 - 2 = 958.
  int count;
  // ESC L and the count, low byte first: 959 is 03BFh, sent as BFh 03h.
  std::array<std::uint8_t, 4> header;
  // Spacing, bands and ESC 2 together. In mode 1 black gives 3 + 116 * (4 + 960 + 2) + 2 = 112061;
  // white leaves only CR LF in each band, 3 + 116 * 2 + 2 = 237.
  std::size_t mode1_length;
  std::size_t mode2_length;
};

const UniformCase kUniformCases[] = {
    {"BlackPrintsAllEightDots",
     0,
     {0xF0, 0xF0, 0xF0, 0xF0},
     {0xFF, 0xFF, 0xFF, 0xFF},
     960,
     {0x1B, 0x4C, 0xC0, 0x03},
     112061,
     56033},
    {"GradeOneKeepsLastColumn",
     1,
     {0x50, 0xF0, 0xF0, 0xA0},
     {0x55, 0xFF, 0xFF, 0xAA},
     960,
     {0x1B, 0x4C, 0xC0, 0x03},
     112061,
     56033},
    {"GradeTwoTrimsOneColumn",
     2,
     {0x50, 0xF0, 0xF0, 0x00},
     {0x55, 0xFF, 0xFF, 0x00},
     959,
     {0x1B, 0x4C, 0xBF, 0x03},
     111945,
     55975},
    {"GradeThreeTrimsOneColumn",
     3,
     {0x00, 0xF0, 0xF0, 0x00},
     {0x00, 0xFF, 0xFF, 0x00},
     959,
     {0x1B, 0x4C, 0xBF, 0x03},
     111945,
     55975},
    {"GradeFourLowerDotLeftOnly",
     4,
     {0x00, 0xF0, 0xA0, 0x00},
     {0x00, 0xFF, 0xAA, 0x00},
     959,
     {0x1B, 0x4C, 0xBF, 0x03},
     111945,
     55975},
    {"GradeFiveDiagonalDots",
     5,
     {0x00, 0xA0, 0x50, 0x00},
     {0x00, 0xAA, 0x55, 0x00},
     959,
     {0x1B, 0x4C, 0xBF, 0x03},
     111945,
     55975},
    {"GradeSixTrimsTwoColumns",
     6,
     {0x00, 0xA0, 0x00, 0x00},
     {0x00, 0xAA, 0x00, 0x00},
     958,
     {0x1B, 0x4C, 0xBE, 0x03},
     111829,
     55917},
    {"WhiteSendsNoGraphicsCommand", 7, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, {0, 0, 0, 0}, 237, 121},
};

class UniformPicture : public ::testing::TestWithParam<UniformCase> {};

TEST_P(UniformPicture, ModeOneAndTwoStreams) {
  const UniformCase& row = GetParam();
  // Two pixels share a byte, so the factor 11h puts the grade in both halves: grade 5 becomes 55h.
  const Picture picture = FilledPicture(static_cast<std::uint8_t>(row.grade * 0x11));
  PrintRun run;

  const Bytes mode1 = run.Copy(picture, 0, 0, 1);
  EXPECT_EQ(mode1.size(), row.mode1_length);
  EXPECT_TRUE(SameStream(UniformStream(0x0B, 116, row.mode1_pixel, row.count), mode1));

  const Bytes mode2 = run.Copy(picture, 0, 0, 2);
  EXPECT_EQ(mode2.size(), row.mode2_length);
  EXPECT_TRUE(SameStream(UniformStream(0x17, 58, row.mode2_pixel, row.count), mode2));
  // A white band has no ESC L, so there is no header to compare. In the others the first header
  // follows the 3 bytes of the spacing command.
  if (row.count > 0) {
    EXPECT_TRUE(SameStream(row.header, std::span(mode2).subspan(3, 4)));
  }
  EXPECT_EQ(run.DitherSeed, 0u) << "modes 1 and 2 make no draws";
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Grades, UniformPicture, ::testing::ValuesIn(kUniformCases),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(HardCopyModeThree, UniformPictures) {
  struct Case {
    const char* name;
    std::uint8_t byte;
    int count;
    std::array<std::uint8_t, 4> pixel;
    std::size_t length;
  };
  // In mode 3 a pixel is two dot columns wide and a row one pin high, which makes 480 columns and
  // 29 bands. The four pattern bytes therefore describe two pixels side by side. These grades
  // print alike whatever is drawn, so the whole stream can be foretold.
  const Case cases[] = {
      {"BlackFillsEveryDotWhateverTheDraws", 0x00, 480, {0xFF, 0xFF, 0xFF, 0xFF}, 14099},
      {"WhiteSendsOnlySpacingAndLineEnds", 0x77, 0, {0, 0, 0, 0}, 63},
      {"GradeThreeLeftDotOnlyTrimsLastColumn",
       0x33,
       479,
       {0xFF, 0x00, 0xFF, 0x00},
       3 + 29 * (4 + 479 + 2) + 2},
      {"GradeFourPrintsAsGradeThree",
       0x44,
       479,
       {0xFF, 0x00, 0xFF, 0x00},
       3 + 29 * (4 + 479 + 2) + 2},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    PrintRun run;
    const Bytes stream = run.Copy(FilledPicture(row.byte), 0, 0, 3);
    EXPECT_EQ(stream.size(), row.length);
    EXPECT_TRUE(SameStream(UniformStream(0x17, 29, row.pixel, row.count), stream));
    EXPECT_EQ(run.DitherSeed, 3558157568u) << "every dot takes a draw, 111,360 in all";
  }
}

TEST(HardCopyModeThree, FixedGradesPrintTheSameInEveryCopy) {
  Picture picture = FilledPicture(0x03);  // grades 0 and 3 in turn
  // Every third row gets grade 4 in column 14 and grade 7 in column 15, so all four grades that
  // ignore the draws are in the picture.
  for (int row = 0; row < 256; row += 3) picture[128 * row + 7] = 0x47;
  PrintRun run;
  const Bytes first = run.Copy(picture, 0, 0, 3);
  const Bytes second = run.Copy(picture, 0, 0, 3);
  // The state has moved past its value after one copy, so the second copy did use other draws and
  // the equal streams are not due to equal states.
  EXPECT_NE(run.DitherSeed, 3558157568u);
  EXPECT_TRUE(SameStream(first, second));
}

TEST(HardCopyFixture, ColumnZeroPictureInModesOneAndTwo) {
  struct Case {
    const char* name;
    std::int16_t mode;
    std::vector<Bytes> bands;  // repeating
    std::size_t length;
  };
  // The column's grades run 0 to 7 down the rows and repeat, so the bands recur after four in mode
  // 1 and after two in mode 2. In the first mode-1 band grade 0 gives C0h on the upper two pins
  // and grade 1 gives 10h on the next two, together D0h. Blank columns to the right are dropped
  // band by band, hence the differing counts.
  const Case cases[] = {
      {"ModeOneTwoRowsPerBand",
       1,
       {{0x1B, 0x4C, 0x04, 0x00, 0xD0, 0xF0, 0xF0, 0xE0, 0x0D, 0x0A},
        {0x1B, 0x4C, 0x03, 0x00, 0x40, 0xF0, 0xF0, 0x0D, 0x0A},
        {0x1B, 0x4C, 0x03, 0x00, 0x00, 0xE0, 0x90, 0x0D, 0x0A},
        {0x1B, 0x4C, 0x02, 0x00, 0x00, 0x80, 0x0D, 0x0A}},
       1049},
      {"ModeTwoFourRowsPerBand",
       2,
       {{0x1B, 0x4C, 0x04, 0x00, 0xD4, 0xFF, 0xFF, 0xE0, 0x0D, 0x0A},
        {0x1B, 0x4C, 0x03, 0x00, 0x00, 0xE8, 0x90, 0x0D, 0x0A}},
       556},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    PrintRun run;
    const Bytes stream = run.Copy(ColumnZeroPicture(), 0, 0, row.mode);
    EXPECT_EQ(stream.size(), row.length);
    const SplitStream split = Split(stream);
    EXPECT_EQ(split.head,
              (Bytes{0x1B, 0x33, static_cast<std::uint8_t>(row.mode == 1 ? 0x0B : 0x17)}));
    ASSERT_EQ(split.bands.size(), row.mode == 1 ? 116u : 58u);
    for (std::size_t band = 0; band < split.bands.size(); ++band) {
      SCOPED_TRACE("band " + std::to_string(band));
      EXPECT_TRUE(SameStream(row.bands[band % row.bands.size()], split.bands[band]));
    }
    EXPECT_EQ(split.tail, (Bytes{0x1B, 0x32}));
  }
}

TEST(HardCopyFixture, ColumnZeroPictureFirstModeThreeCopyIsGolden) {
  PrintRun run;
  EXPECT_TRUE(SameStream(kColumnZeroFirstMode3, run.Copy(ColumnZeroPicture(), 0, 0, 3)));
}

// Only blanks at the right end may be dropped: those on the left hold the pixel in its place on
// the paper.
TEST(HardCopyFixture, SingleGradeThreePixelKeepsLeadingBlankColumns) {
  PrintRun run;
  EXPECT_TRUE(SameStream(kSinglePixelMode2, run.Copy(SinglePixelPicture(), 0, 0, 2)));
}

TEST(HardCopyFixture, ColumnOutsideTheAreaIsNotPrinted) {
  struct Case {
    const char* name;
    std::int16_t mode;
    std::uint8_t spacing;
    int bands;
  };
  const Case cases[] = {
      {"ModeOneOriginOneZero", 1, 0x0B, 116},
      {"ModeTwoOriginOneZero", 2, 0x17, 58},
      {"ModeThreeOriginOneZero", 3, 0x17, 29},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    PrintRun run;
    // From origin 1 the area begins right of the picture's only printed column, so the stream must
    // equal that of a white picture.
    EXPECT_TRUE(SameStream(UniformStream(row.spacing, row.bands, {}, 0),
                           run.Copy(ColumnZeroPicture(), 1, 0, row.mode)));
  }
}

TEST(HardCopyInput, HighNibbleBitIsIgnored) {
  struct Case {
    const char* name;
    std::uint8_t odd_nibbles;
    std::uint8_t plain;
  };
  // Only the low three bits of a nibble count as the grade: Ch & 7 = 4, 8 & 7 = 0. The last row
  // has different halves, so a mask applied to one half only would show.
  const Case cases[] = {
      {"NibbleCPrintsAsFour", 0xCC, 0x44},
      {"NibbleEightPrintsAsBlack", 0x88, 0x00},
      {"NibbleFPrintsAsWhite", 0xFF, 0x77},
      {"MixedNibblesPerColumnParity", 0x8F, 0x07},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    for (std::int16_t mode = 1; mode <= 3; ++mode) {
      PrintRun run;
      const Bytes odd = run.Copy(FilledPicture(row.odd_nibbles), 0, 0, mode);
      // Both copies have to start from the same dither state to be comparable in mode 3. The
      // grades used here ignore the draws, but a row with another grade would fail without this.
      run.DitherSeed = 0;
      EXPECT_TRUE(SameStream(run.Copy(FilledPicture(row.plain), 0, 0, mode), odd))
          << "mode " << mode;
    }
  }
}

TEST(HardCopyInput, OriginIsClampedIntoThePicture) {
  // A black pixel at column 255 of row 255, the last one an origin can reach.
  Picture corner = FilledPicture(0x77);
  // The high half is the even column 254, left white; the low half is column 255, black.
  corner[128 * 255 + 127] = 0x70;
  struct Case {
    const char* name;
    std::int16_t x, y;
    std::int16_t same_as_x, same_as_y;
  };
  // The largest origin is 256 - 240 = 16 across and 256 - 232 = 24 down; values beyond either end
  // are moved to the nearest limit.
  const Case cases[] = {
      {"LargeXAndNegativeY", 20, -3, 16, 0},
      {"NegativeXAndLargeY", -1, 30, 0, 24},
      {"MostNegative", -32768, -32768, 0, 0},
      {"MostPositive", 32767, 32767, 16, 24},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    PrintRun run;
    const Picture picture = ColumnZeroPicture();
    EXPECT_TRUE(SameStream(run.Copy(picture, row.same_as_x, row.same_as_y, 2),
                           run.Copy(picture, row.x, row.y, 2)));
    // The corner pixel lies in the area at origin (16, 24) only, while the column picture shows
    // its column at x = 0 only, so the two serve opposite ends of the range.
    EXPECT_TRUE(SameStream(run.Copy(corner, row.same_as_x, row.same_as_y, 1),
                           run.Copy(corner, row.x, row.y, 1)));
  }

  // At (16, 24) the corner pixel is the last of the last band: area column
  // 239, the band's bottom row, on pin 8 in mode 2.
  PrintRun run;
  const SplitStream split = Split(run.Copy(corner, 16, 24, 2));
  ASSERT_EQ(split.bands.size(), 58u);
  Bytes last = {0x1B, 0x4C, 0xC0, 0x03};
  // 239 blank pixels of four dot columns come first, 239 * 4 = 956 bytes after the 4-byte header.
  // The black pixel then sets the two lowest pins in its four columns, 03h each, which brings the
  // count to 960 = 03C0h.
  last.resize(4 + 956, 0x00);
  Append(last, {0x03, 0x03, 0x03, 0x03, 0x0D, 0x0A});
  EXPECT_TRUE(SameStream(last, split.bands.back()));
  // One column further left, the pixel is outside the area.
  EXPECT_EQ(run.Copy(corner, 15, 24, 2).size(), 121u);
}

TEST(HardCopyInput, EveryOtherModeValuePrintsModeThree) {
  for (const std::int16_t mode : {0, 4, -1, 255, 3, -32768, 32767}) {
    SCOPED_TRACE("mode value " + std::to_string(mode));
    PrintRun run;
    EXPECT_TRUE(SameStream(kColumnZeroFirstMode3, run.Copy(ColumnZeroPicture(), 0, 0, mode)));
  }
}

TEST(HardCopyInput, StatusAfterEachByteChangesNothing) {
  PrintRun run;
  // Mode 2 makes no draws, so one run can print all the copies and any difference would come from
  // the status alone.
  const Bytes ready = run.Copy(ColumnZeroPicture(), 0, 0, 2);
  for (const std::uint8_t status : {0x08, 0x01, 0x29, 0xFF}) {
    SCOPED_TRACE(status);
    run.printer.status = status;
    EXPECT_TRUE(SameStream(ready, run.Copy(ColumnZeroPicture(), 0, 0, 2)));
  }
}

TEST(HardCopyDither, RunsOnAcrossCopies) {
  PrintRun run;
  const Picture picture = ColumnZeroPicture();
  const SplitStream first = Split(run.Copy(picture, 0, 0, 3));
  // The same state as after a uniform picture: the number of draws depends on the area's size, not
  // on what is in it.
  EXPECT_EQ(run.DitherSeed, 3558157568u);
  const SplitStream second = Split(run.Copy(picture, 0, 0, 3));
  EXPECT_EQ(run.DitherSeed, 1942903296u);

  ASSERT_EQ(second.bands.size(), 29u);
  EXPECT_TRUE(SameStream(Bytes{0x1B, 0x4C, 0x02, 0x00, 0xFC, 0xC0, 0x0D, 0x0A}, second.bands[0]));
  int differing = 0;
  for (std::size_t band = 0; band < 29; ++band)
    differing += first.bands[band] != second.bands[band];
  // Three bands come out equal although their draws differ. The count is exact because the
  // generator is deterministic from state 0.
  EXPECT_EQ(differing, 26);

  // A new run starts from state 0 again.
  PrintRun next_run;
  EXPECT_TRUE(SameStream(kColumnZeroFirstMode3, next_run.Copy(picture, 0, 0, 3)));
}

TEST(RandomVariantTest, StatesAndDrawsFromZero) {
  std::uint32_t DitherSeed = 0;
  // Each state is the one before times 134775813 plus 1, modulo 2^32: 0 gives 1, and 1 gives
  // 134775814.
  const std::uint32_t states[] = {1, 134775814, 3698175007, 870078620};
  const std::int16_t draws[] = {1, 1, 3, 1, 1, 3, 1, 1, 2, 2, 1, 2, 1, 3, 1, 1};
  for (int draw = 0; draw < 16; ++draw) {
    SCOPED_TRACE("draw " + std::to_string(draw));
    EXPECT_EQ(RandomVariant(DitherSeed), draws[draw]);
    if (draw < 4) {
      EXPECT_EQ(DitherSeed, states[draw]);
    }
  }
  // 16 draws are done already; the loop completes the 480 * 8 = 3840 that a mode-3 band takes.
  for (int draw = 16; draw < 3840; ++draw) RandomVariant(DitherSeed);
  EXPECT_EQ(DitherSeed, 2336510208u) << "after one mode-3 band";
}

TEST(RandomVariantTest, BoundaryStates) {
  struct Case {
    const char* name;
    std::uint32_t new_state;
    std::int16_t variant;
  };
  // The variant splits the 32-bit range in three, as state * 3 / 2^32 rounded down, plus 1.
  // 1431655765 * 3 is 2^32 - 1 and still gives 1; the next state gives 2^32 + 2 and so 2.
  const Case cases[] = {
      {"ZeroIsOne", 0, 1},
      {"LastStateOfOne", 1431655765u, 1},
      {"FirstStateOfTwo", 1431655766u, 2},
      {"LastStateOfTwo", 2863311530u, 2},
      {"FirstStateOfThree", 2863311531u, 3},
      {"TopStateIsThree", 4294967295u, 3},
  };
  // The generator's inverse multiplier steps back one state, so each draw
  // lands on the state under test.
  constexpr std::uint32_t kInverse = 0xD94FA8CDu;  // * 08088405h = 1 mod 2^32
  static_assert(kInverse * 0x08088405u == 1u);
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    // Undoes the step, first the added 1 and then the multiplication, in wrapping unsigned
    // arithmetic. For new state 0 the subtraction wraps to FFFFFFFFh, and the draw's own step
    // leads back to 0.
    std::uint32_t DitherSeed = (row.new_state - 1u) * kInverse;
    EXPECT_EQ(RandomVariant(DitherSeed), row.variant);
    EXPECT_EQ(DitherSeed, row.new_state);
  }
}

}  // namespace
}  // namespace gav::testing
