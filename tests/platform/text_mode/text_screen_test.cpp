// The monitor's text mode: the teletype rules of the console on 80 x 25
// cells, and the cells as the monitor draws them.
#include "platform/text_mode/text_screen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/text_mode/cursor_blink.h"
#include "platform/text_mode/text_font.h"
#include "platform/text_mode/text_mode_pixels.h"

namespace gav {
namespace {

// The window's white on black, as ARGB8888.
constexpr std::uint32_t kLitPixel = 0xFFFFFFFFu;
constexpr std::uint32_t kDarkPixel = 0xFF000000u;
constexpr DotPixels kWhiteOnBlack{.lit = kLitPixel, .dark = kDarkPixel};

std::string RowText(const TextScreen& screen, int row) {
  std::string text;
  for (int column = 0; column < kTextColumns; ++column) {
    text += static_cast<char>(screen.Cell(row, column));
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

struct Step {
  enum Kind { kWrite, kNewLine, kBack, kClear } kind;
  std::string text;
};

struct TeletypeCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<std::pair<int, std::string>> rows;  // row, its text without trailing blanks
  int cursor_row;
  int cursor_column;
};

class Teletype : public ::testing::TestWithParam<TeletypeCase> {};

TEST_P(Teletype, CellsAndCursor) {
  const TeletypeCase& test_case = GetParam();
  TextScreen screen;
  for (const Step& step : test_case.steps) {
    switch (step.kind) {
      case Step::kWrite:
        screen.Write(step.text);
        break;
      case Step::kNewLine:
        screen.NewLine();
        break;
      case Step::kBack:
        screen.CursorBack();
        break;
      case Step::kClear:
        screen.Clear();
        break;
    }
  }
  for (const auto& [row, text] : test_case.rows) {
    EXPECT_EQ(RowText(screen, row), text) << "row " << row;
  }
  EXPECT_EQ(screen.CursorRow(), test_case.cursor_row);
  EXPECT_EQ(screen.CursorColumn(), test_case.cursor_column);
}

const std::string k80(80, 'x');
std::vector<Step> Lines(int count) {
  std::vector<Step> steps;
  for (int line = 0; line < count; ++line) {
    steps.push_back({Step::kWrite, "line " + std::to_string(line)});
    steps.push_back({Step::kNewLine, ""});
  }
  return steps;
}

const TeletypeCase kTeletypeCases[] = {
    {"TextAtTheCursor", {{Step::kWrite, "File name : "}}, {{0, "File name :"}}, 0, 12},
    {"LineEndIsCarriageReturnAndLineFeed",
     {{Step::kWrite, "abc"}, {Step::kNewLine, ""}, {Step::kWrite, "d"}},
     {{0, "abc"}, {1, "d"}},
     1,
     1},
    {"The80thColumnMovesTheCursorOn", {{Step::kWrite, k80}}, {{0, k80}, {1, ""}}, 1, 0},
    {"WrapThenLineEndLeavesAnEmptyLine",
     {{Step::kWrite, k80}, {Step::kNewLine, ""}, {Step::kWrite, "y"}},
     {{0, k80}, {1, ""}, {2, "y"}},
     2,
     1},
    {"LongTextWrapsIntoTheNextLine", {{Step::kWrite, k80 + "tail"}}, {{0, k80}, {1, "tail"}}, 1, 4},
    {"BackspaceEraseStepsBackWritesABlankStepsBack",
     {{Step::kWrite, "CHARTX"}, {Step::kBack, ""}, {Step::kWrite, " "}, {Step::kBack, ""}},
     {{0, "CHART"}},
     0,
     5},
    {"CursorBackStopsAtTheStartOfItsLine",
     {{Step::kWrite, k80 + "a"}, {Step::kBack, ""}, {Step::kBack, ""}, {Step::kBack, ""}},
     {{0, k80}, {1, "a"}},
     1,
     0},
    {"ClearEmptiesAndHomes",
     {{Step::kWrite, "abc"}, {Step::kNewLine, ""}, {Step::kClear, ""}},
     {{0, ""}, {1, ""}},
     0,
     0},
    {"TheLineBelowTheLastScrollsUp", Lines(26), {{0, "line 2"}, {23, "line 25"}, {24, ""}}, 24, 0},
    {"ControlBytesAreTheirSymbols",
     {{Step::kWrite, std::string("\x01\x1b\r\n\x7f\x00|", 7)}},
     {{0, std::string("\x01\x1b\r\n\x7f\x00|", 7)}},
     0,
     7},
    // UTF-8 names: a character of code page 437 is its byte, one cell; one
    // outside it is '?'; a byte of no well-formed character is that byte's glyph.
    {"Utf8CharactersFillOneCellEach",
     {{Step::kWrite, "\xC3\xA9\xE2\x95\x90\xE2\x82\xAC\xFF."}},
     {{0, "\x82\xCD?\xFF."}},
     0,
     5},
};

INSTANTIATE_TEST_SUITE_P(Table, Teletype, ::testing::ValuesIn(kTeletypeCases),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// The ninth dot column: the eighth again for C0h-DFh, so ─ and ═ join
// across cells; dark for every other byte, even one lit in its eighth column.
TEST(TextModePixels, NinthColumnRepeatsTheEighthOnlyForLineDrawing) {
  for (int byte = 0; byte < 256; ++byte) {
    for (int dot_row = 0; dot_row < kGlyphHeight; ++dot_row) {
      const std::uint8_t glyph =
          kTextFont[static_cast<std::size_t>(byte)][static_cast<std::size_t>(dot_row)];
      const std::uint16_t dots = CellDots(static_cast<std::uint8_t>(byte), dot_row);
      EXPECT_EQ(dots >> 1, glyph);
      const bool ninth_lit = (dots & 1) != 0;
      const bool expected = byte >= 0xC0 && byte <= 0xDF && (glyph & 1) != 0;
      ASSERT_EQ(ninth_lit, expected) << std::hex << byte << " row " << dot_row;
    }
  }
  // The horizontal lines are lit to the cell's edge in their middle rows.
  for (const std::uint8_t line : {std::uint8_t{0xC4}, std::uint8_t{0xCD}}) {
    bool joined = false;
    for (int dot_row = 0; dot_row < kGlyphHeight; ++dot_row)
      joined |= CellDots(line, dot_row) == 0x1FF;
    EXPECT_TRUE(joined) << std::hex << int{line};
  }
}

TEST(TextModePixels, CursorIsAnUnderlineInTheLastTwoDotRows) {
  TextScreen screen;
  screen.Write("AB");
  std::vector<std::uint32_t> lit(static_cast<std::size_t>(kTextWidth * kTextHeight));
  std::vector<std::uint32_t> dark(lit.size());
  ExpandTextScreen(screen, CursorPhase::kLit, kWhiteOnBlack, lit.data(), kTextWidth * 4);
  ExpandTextScreen(screen, CursorPhase::kDark, kWhiteOnBlack, dark.data(), kTextWidth * 4);
  for (int y = 0; y < kTextHeight; ++y) {
    for (int x = 0; x < kTextWidth; ++x) {
      const std::size_t at = static_cast<std::size_t>(y * kTextWidth + x);
      // Column 2 of row 0: dots 18 to 26, rows 12 and 13.
      const bool under_cursor = y >= 12 && y <= 13 && x >= 18 && x <= 26;
      if (under_cursor) {
        EXPECT_EQ(lit[at], kLitPixel) << x << ", " << y;
        EXPECT_EQ(dark[at], kDarkPixel) << x << ", " << y;
      } else {
        ASSERT_EQ(lit[at], dark[at]) << x << ", " << y;
      }
    }
  }
  // 'A' is drawn in the first cell, one white pixel a lit dot.
  int lit_dots = 0;
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x)
      lit_dots += dark[static_cast<std::size_t>(y * kTextWidth + x)] == kLitPixel;
  }
  int font_dots = 0;
  for (const std::uint8_t row : kTextFont['A']) font_dots += __builtin_popcount(row);
  EXPECT_EQ(lit_dots, font_dots);
  EXPECT_GT(font_dots, 10);
}

// Lit first, then dark and lit by turns every 267 ms; the time left runs
// down to the next change.
TEST(CursorBlink, LitFirstThenByTurnsEvery267Ms) {
  using std::chrono::milliseconds;
  const struct {
    const char* name;
    milliseconds shown_for;
    CursorPhase phase;
    milliseconds left;
  } cases[] = {
      {"AtTheStart", milliseconds{0}, CursorPhase::kLit, milliseconds{267}},
      {"LastMomentOfTheFirstHalf", milliseconds{266}, CursorPhase::kLit, milliseconds{1}},
      {"SecondHalf", milliseconds{267}, CursorPhase::kDark, milliseconds{267}},
      {"InsideTheSecondHalf", milliseconds{400}, CursorPhase::kDark, milliseconds{134}},
      {"ThirdHalf", milliseconds{534}, CursorPhase::kLit, milliseconds{267}},
      {"AfterTenSeconds", milliseconds{10000}, CursorPhase::kDark, milliseconds{146}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(CursorPhaseAfter(row.shown_for), row.phase);
    EXPECT_EQ(CursorPhaseLeft(row.shown_for), row.left);
  }
}

}  // namespace
}  // namespace gav
