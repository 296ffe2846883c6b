// The symbols display: frames read back into cell greys against the page
// averaged over each cell, the colours each depth may use, and the depth and
// symbol settings.
#include "platform/terminal/graphics/symbol_frames.h"

#include <chafa.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/grey_frames.h"
#include "view/area_average.h"

namespace gav {
namespace {

using testing::Greys;

std::string Joined(const std::vector<std::string>& lines) {
  std::string frame;
  for (std::size_t row = 0; row < lines.size(); ++row) {
    frame += "\033[" + std::to_string(row + 1) + ";1H" + lines[row];
  }
  return frame;
}

// A frame that can't be read records a failure but does not stop the test: the caller gets a grid
// of zeros of the right size, so its sums and comparisons still work.
Greys Decoded(const std::vector<std::string>& lines, int columns, int rows) {
  std::string why;
  const auto greys = testing::ReadSymbolFrame(Joined(lines), columns, rows, &why);
  EXPECT_TRUE(greys.has_value()) << why;
  if (greys) {
    // The value -1 marks a cell that no symbol was written to; a complete frame has none.
    EXPECT_EQ(std::count(greys->value.begin(), greys->value.end(), -1.0), 0) << "cells not written";
  }
  return greys.value_or(Greys{columns, rows, std::vector<double>(columns * rows, 0.0)});
}

// The half blocks gav drew before it read greys: libchafa's two colours on the
// page's dots, white on black, space and the upper and lower halves.
std::vector<std::string> TwoColourHalfBlocks(const HerculesPage& page, int columns, int rows) {
  std::vector<std::uint8_t> pixels;
  for (int line = 0; line < 348; ++line) {
    for (int x = 0; x < 720; ++x) {
      const std::uint8_t value =
          ((page[8192 * (line % 4) + 90 * (line / 4) + x / 8] >> (7 - x % 8)) & 1) ? 255 : 0;
      pixels.insert(pixels.end(), {value, value, value});
    }
  }
  ChafaSymbolMap* symbols = chafa_symbol_map_new();
  chafa_symbol_map_apply_selectors(symbols, "space+solid+vhalf", nullptr);
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_geometry(config, columns, rows);
  // In this mode the canvas has just the default foreground and background, so the shapes alone
  // carry the picture.
  chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_FGBG);
  chafa_canvas_config_set_symbol_map(config, symbols);
  ChafaCanvas* canvas = chafa_canvas_new(config);
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGB8, pixels.data(), 720, 348, 720 * 3);
  std::vector<std::string> lines;
  for (int row = 0; row < rows; ++row) {
    // The characters are taken from the canvas without colours, so each row sets white on black
    // itself.
    std::string line = "\033[0;97;40m";
    for (int column = 0; column < columns; ++column) {
      // g_unichar_to_utf8 fills the buffer and returns the length while the arguments are
      // evaluated, before append copies the bytes. It writes at most 6 bytes, so 8 are enough.
      char bytes[8] = {};
      line.append(bytes, static_cast<std::size_t>(g_unichar_to_utf8(
                             chafa_canvas_get_char_at(canvas, column, row), bytes)));
    }
    lines.push_back(line + "\033[0m");
  }
  // The canvas, its configuration and the symbol map were each created here and are each released
  // here; the returned lines are copies.
  chafa_canvas_unref(canvas);
  chafa_canvas_config_unref(config);
  chafa_symbol_map_unref(symbols);
  return lines;
}

struct DepthCase {
  const char* name;
  TerminalColors colors;
  TerminalKind terminal;
  // Every colour sequence's parameters match this.
  const char* colour_pattern;
};

// Monochrome must stay last, because the colour fixture drops the last row by position. In the
// true colour pattern, \3 repeats the first number, so only greys pass: 38;2;85;85;85 matches,
// 38;2;85;85;90 does not. The {1,2} allows a foreground and a background in one sequence.
const DepthCase kDepths[] = {
    {"TrueColor", TerminalColors::kTrueColor, TerminalKind::kEmulator,
     R"(^(0;)?([34]8;2;(\d+);\3;\3;?){1,2}$)"},
    {"Colors256", TerminalColors::kColors256, TerminalKind::kEmulator,
     R"(^(0;)?([34]8;5;\d+;?){1,2}$)"},
    {"Colors16", TerminalColors::kColors16, TerminalKind::kEmulator,
     R"(^(0;)?((30|90|37|97|40|100|47|107);?){1,2}$)"},
    // No bright backgrounds: the console shows them dark.
    {"Colors16LinuxConsole", TerminalColors::kColors16, TerminalKind::kLinuxConsole,
     R"(^(0;)?((30|90|37|97|40|47);?){1,2}$)"},
    {"Monochrome", TerminalColors::kMonochrome, TerminalKind::kEmulator, R"(^0;37;97;40$|^0$)"},
};

class SymbolDepthTest : public ::testing::TestWithParam<DepthCase> {};

// Grades 0, 2, 5 and 7 in the full view light 0, 2/9, 4/9 and 6/9 of the
// dots: four greys that must stay four, in order.
class SymbolColourDepthTest : public ::testing::TestWithParam<DepthCase> {};

TEST_P(SymbolColourDepthTest, FourBandsComeBackAsFourOrderedGreys) {
  const DepthCase& depth = GetParam();
  // One encoder draws all three sizes in turn, so Encode has to cope with a new size between
  // calls.
  SymbolEncoder encoder(depth.colors, "", depth.terminal);
  const HerculesPage page = testing::BandsFullView();
  for (const auto& [columns, rows] : {std::pair{80, 25}, std::pair{100, 40}, std::pair{200, 60}}) {
    SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows));
    const Greys cells = Decoded(encoder.Encode(page, columns, rows), columns, rows);
    double previous = -1;
    for (int band = 0; band < 4; ++band) {
      // The cells wholly inside the band, away from its edges.
      const int first = (band * 192 * columns + 719) / 720 + 1;
      // Bands are 192 dots wide. At 80 columns band 1 covers columns 21.33 to 42.67, so first is
      // 23 and last is 40: the cells wholly inside, less one at each end.
      const int last = ((band + 1) * 192 * columns) / 720 - 2;
      double sum = 0;
      int count = 0;
      for (int row = 0; row < rows; ++row) {
        // Four bands of 192 dots make 768, more than the page's 720, so the last band is cut off.
        // At 80 columns its last comes to 83 and is held to 79.
        for (int column = first; column <= std::min(last, columns - 1); ++column) {
          sum += cells.At(column, row);
          ++count;
        }
      }
      ASSERT_GT(count, 0);
      const double mean = sum / count;
      // Neighbouring bands differ by 2/9 of the dots, about 0.22, so a step above 0.08 leaves room
      // for the coarse greys of the smaller palettes. Starting from -1 lets the black first band
      // pass.
      EXPECT_GT(mean, previous + 0.08) << "band " << band;
      previous = mean;
    }
  }
}

TEST_P(SymbolDepthTest, OnlyTheDepthsColoursAndOnlyWhereTheyChange) {
  const DepthCase& depth = GetParam();
  SymbolEncoder encoder(depth.colors, "", depth.terminal);
  const std::vector<std::string> lines = encoder.Encode(testing::SceneFullView(), 100, 40);
  // The next line reads the last row, which needs the frame to have rows at all.
  ASSERT_EQ(lines.size(), 40u);
  EXPECT_EQ(lines.back().substr(lines.back().size() - 4), "\033[0m");
  // Matches only sequences ending in "m"; the cursor moves added by Joined end in "H" and are
  // passed over.
  const std::regex sgr("\033\\[([0-9;]*)m");
  const std::regex allowed(depth.colour_pattern);
  const std::string frame = Joined(lines);
  int sequences = 0;
  long previous_end = -1;
  // "none" equals no colour, so the first foreground and background always count as changes. Both
  // carry over from row to row, as they do on a terminal.
  std::string foreground = "none";
  std::string background = "none";
  for (auto match = std::sregex_iterator(frame.begin(), frame.end(), sgr);
       match != std::sregex_iterator(); ++match) {
    const std::string parameters = (*match)[1];
    ++sequences;
    // The reset that closes the frame is four bytes long and ends exactly at the frame's end. It
    // is counted but spared the checks below.
    if (parameters == "0" && match->position() + 4 == static_cast<long>(frame.size())) continue;
    EXPECT_TRUE(std::regex_match(parameters, allowed)) << parameters;
    // Two sequences in a row could have been one.
    EXPECT_NE(match->position(), previous_end) << "back to back";
    previous_end = match->position() + match->length();
    if (depth.colors == TerminalColors::kMonochrome) continue;
    // Each colour a sequence sets differs from the one in force.
    std::vector<std::string> parts;
    std::stringstream split(parameters);
    for (std::string part; std::getline(split, part, ';');) parts.push_back(part);
    for (std::size_t index = 0; index < parts.size(); ++index) {
      if (parts[index] == "0") continue;
      // 30 to 38 and 90 to 97 set the foreground; 40 to 48 and 100 to 107 set the background, and
      // those begin with 4 or 1.
      const bool is_foreground = parts[index][0] == '3' || parts[index][0] == '9';
      std::string colour = parts[index];
      // 38 and 48 take further numbers: two after "5" (5;n), four after "2" (2;r;g;b). They are
      // joined into one colour and skipped, so that 38;5;40 is not read as a background of 40.
      const std::size_t extra =
          parts[index] == "38" || parts[index] == "48" ? (parts[index + 1] == "5" ? 2 : 4) : 0;
      for (std::size_t more = 1; more <= extra; ++more) colour += ";" + parts[index + more];
      index += extra;
      std::string& in_force = is_foreground ? foreground : background;
      EXPECT_NE(colour, in_force) << "set again: " << parameters;
      in_force = colour;
    }
  }
  if (depth.colors == TerminalColors::kMonochrome) {
    // The count includes the closing reset, which leaves a single colour sequence for all 40 rows.
    EXPECT_EQ(sequences, 2);
  }
}

// SCENE.PIC at 100 x 40: each cell's grey against the share of lit dots in
// its area, beside libchafa's two-colour half blocks of the dots themselves.
TEST_P(SymbolDepthTest, ScenePictureCloseToTheAveragedPage) {
  const DepthCase& depth = GetParam();
  const HerculesPage page = testing::SceneFullView();
  const Greys expected = testing::GreysOf(AveragePage(page, 100, 40, Growing::kAreaShare));
  SymbolEncoder encoder(depth.colors, "", depth.terminal);
  const double error =
      testing::MeanDifference(Decoded(encoder.Encode(page, 100, 40), 100, 40), expected);
  // The baseline goes through the same decoder and the same measure, so the two errors can be
  // compared directly.
  const double half_blocks =
      testing::MeanDifference(Decoded(TwoColourHalfBlocks(page, 100, 40), 100, 40), expected);
  RecordProperty("mean_cell_error", std::to_string(error));
  RecordProperty("two_colour_half_blocks_error", std::to_string(half_blocks));
  std::printf("%s: mean cell error %.3f, two-colour half blocks %.3f\n", depth.name, error,
              half_blocks);
  // The fewer colours a depth has, the larger the error allowed. A depth added to the table needs
  // a limit here too, since at() throws for a missing key.
  const std::map<TerminalColors, double> limits = {{TerminalColors::kTrueColor, 0.03},
                                                   {TerminalColors::kColors256, 0.04},
                                                   {TerminalColors::kColors16, 0.10},
                                                   {TerminalColors::kMonochrome, 0.15}};
  EXPECT_LT(error, limits.at(depth.colors));
  // Two colours only have the shapes to carry the greys.
  EXPECT_LT(error,
            depth.colors == TerminalColors::kMonochrome ? half_blocks * 0.6 : half_blocks / 3);
}

// Runs every depth, monochrome included. The SymbolFrames prefix may be used again below because
// the fixture there is a different one.
INSTANTIATE_TEST_SUITE_P(SymbolFrames, SymbolDepthTest, ::testing::ValuesIn(kDepths),
                         [](const auto& test_info) { return std::string(test_info.param.name); });
// Every depth from 16 colours up (two colours carry greys in shapes only).
INSTANTIATE_TEST_SUITE_P(SymbolFrames, SymbolColourDepthTest,
                         ::testing::ValuesIn(std::begin(kDepths), std::end(kDepths) - 1),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(SymbolEncoder, NothingToDrawGivesNoRows) {
  SymbolEncoder encoder(TerminalColors::kColors256, "", TerminalKind::kEmulator);
  // A width of zero or a negative height gives an empty list, not an error.
  EXPECT_TRUE(encoder.Encode(testing::SceneFullView(), 0, 5).empty());
  EXPECT_TRUE(encoder.Encode(testing::SceneFullView(), 5, -1).empty());
}

TEST(SymbolEncoder, ChosenSymbolsOnly) {
  const struct {
    const char* name;
    std::string selectors;
    TerminalKind terminal;
    // The check goes one way: a symbol outside this set fails the test, but one in the set need
    // not appear in the frame.
    std::u32string allowed;
  } cases[] = {
      {"DefaultHasQuadrants", "", TerminalKind::kEmulator, U" █▀▄▌▐▖▗▘▙▚▛▜▝▞▟"},
      {"LinuxConsoleHasNoQuadrants", "", TerminalKind::kLinuxConsole, U" █▀▄▌▐░▒▓"},
      {"NamedSetOnly", "space+vhalf", TerminalKind::kEmulator, U" ▀▄"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    SymbolEncoder encoder(TerminalColors::kColors16, row.selectors, row.terminal);
    const std::string frame = Joined(encoder.Encode(testing::SceneFullView(), 100, 40));
    // Colour sequences and cursor moves are removed, so that only the drawn symbols are left to
    // compare.
    const std::string without_sequences =
        std::regex_replace(frame, std::regex("\033\\[[0-9;]*[mH]"), "");
    gchar* text = g_strdup(without_sequences.c_str());
    glong length = 0;
    // With -1 the text is read up to its terminating zero, and length comes back in characters,
    // not bytes. The new array belongs to the caller and is freed below.
    gunichar* symbols = g_utf8_to_ucs4_fast(text, -1, &length);
    std::u32string allowed = row.allowed;
    // Without named symbols an emulator may also use the three shades. The console's row lists
    // them already, and a named set must not gain them.
    if (row.selectors.empty() && row.terminal != TerminalKind::kLinuxConsole) allowed += U"░▒▓";
    for (glong index = 0; index < length; ++index) {
      EXPECT_NE(allowed.find(static_cast<char32_t>(symbols[index])), std::u32string::npos)
          << "U+" << std::hex << symbols[index];
    }
    g_free(symbols);
    g_free(text);
  }
}

TEST(CheckSymbols, LibchafasSyntax) {
  // An empty result means the symbols were accepted; otherwise the result is a complaint to show.
  EXPECT_EQ(CheckSymbols("block+border-diagonal"), "");
  EXPECT_EQ(CheckSymbols("space+solid+half+quad"), "");
  EXPECT_EQ(CheckSymbols("0x2580..0x259f"), "");
  EXPECT_NE(CheckSymbols("nosuchclass"), "");
  for (const std::string& bad : {std::string("no\nsuch"), std::string("\033[2Jx")}) {
    const std::string complaint = CheckSymbols(bad);
    EXPECT_NE(complaint, "");
    // No control character from the bad text, such as the line feed or Esc, may reach the
    // complaint. The cast matters where char is signed: bytes of 0x80 and up would be negative and
    // fail the comparison.
    for (const char character : complaint) EXPECT_GE(static_cast<unsigned char>(character), 0x20);
  }
}

}  // namespace
}  // namespace gav
