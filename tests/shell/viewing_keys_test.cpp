// The viewing-key loop on the fakes: each code, the counter, the type-ahead.
#include "shell/viewing_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "screen/show_window.h"
#include "shell/gav.h"
#include "tests/hardcopy/golden_streams.h"
#include "tests/hardcopy/stream_support.h"
#include "tests/shell/shell_fixture.h"

namespace gav::testing {
namespace {

enum class Effect { kWindow, kHardCopy, kFullScreen, kEnd };

// Each code as the dispatch rules give it, with the expected window origin
// or hard copy mode.
struct CodeCase {
  const char* name;
  std::uint8_t code;
  Effect effect;
  std::int16_t x_or_mode;
  std::int16_t y;
};

constexpr CodeCase kCodeCases[] = {
    {"HomeUpLeft", 0x47, Effect::kWindow, 0, 0},
    {"Digit7UpLeft", 0x37, Effect::kWindow, 0, 0},
    {"PgUpUpRight", 0x49, Effect::kWindow, 60, 0},
    {"Digit9UpRight", 0x39, Effect::kWindow, 60, 0},
    {"EndDownLeft", 0x4F, Effect::kWindow, 0, 58},
    {"Digit1DownLeft", 0x31, Effect::kWindow, 0, 58},
    {"PgDnDownRight", 0x51, Effect::kWindow, 60, 58},
    {"Digit3DownRight", 0x33, Effect::kWindow, 60, 58},
    {"InsCenter", 0x52, Effect::kWindow, 30, 29},
    {"Digit0Center", 0x30, Effect::kWindow, 30, 29},
    {"Digit5Center", 0x35, Effect::kWindow, 30, 29},
    {"UpArrowUp", 0x48, Effect::kWindow, 30, 0},
    {"Digit8Up", 0x38, Effect::kWindow, 30, 0},
    {"LeftArrowLeft", 0x4B, Effect::kWindow, 0, 29},
    {"Digit4Left", 0x34, Effect::kWindow, 0, 29},
    {"RightArrowRight", 0x4D, Effect::kWindow, 60, 29},
    {"Digit6Right", 0x36, Effect::kWindow, 60, 29},
    {"DownArrowDown", 0x50, Effect::kWindow, 30, 58},
    {"Digit2Down", 0x32, Effect::kWindow, 30, 58},
    {"F1Mode1", 0x3B, Effect::kHardCopy, 1, 0},
    {"F2Mode2", 0x3C, Effect::kHardCopy, 2, 0},
    {"F3Mode3", 0x3D, Effect::kHardCopy, 3, 0},
    {"DelFullScreen", 0x53, Effect::kFullScreen, 0, 0},
    {"FullStopFullScreen", 0x2E, Effect::kFullScreen, 0, 0},
    {"EscEnds", 0x1B, Effect::kEnd, 0, 0},
    {"LowerCaseGEnds", 'g', Effect::kEnd, 0, 0},
    {"F4OrGreaterThanEnds", 0x3E, Effect::kEnd, 0, 0},
    {"PadFiveExtendedEnds", 0x4C, Effect::kEnd, 0, 0},
    {"F10Ends", 0x44, Effect::kEnd, 0, 0},
    {"CtrlCCharacterEnds", 0x03, Effect::kEnd, 0, 0},
    {"CodeFFEnds", 0xFF, Effect::kEnd, 0, 0},
    {"ScanCodeZeroEnds", 0x00, Effect::kEnd, 0, 0},
};

struct Viewing {
  FakeDevices devices;
  std::unique_ptr<Globals> globals = std::make_unique<Globals>();
  Picture picture;

  explicit Viewing(const Picture& shown = ScatteredPicture(3)) : picture(shown) {
    globals->Pic = std::make_unique<Picture>(picture);
    globals->graph.initialised = true;
    globals->page.fill(0xFF);  // every dot lit, so any write shows
  }
  // Runs the loop; true when it ended, false when the keys ran out (a break).
  bool Run() {
    try {
      RunViewingKeys(*globals, devices.All());
      return true;
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.code, 255);
      return false;
    }
  }
};

// The window of SinglePixelPicture() at (x, y) over a page of lit dots,
// worked out by hand. A cell is four dots over two lines: grade 7 is 0Fh over
// 0Eh, so every top line reads FFh and every bottom line EEh; the grade-3
// pixel (06h over 04h) is the low nibble of byte 2 of lines 0 and 1, inside
// the window only from origin (0, 0). The bank tails keep their lit dots.
HerculesPage SinglePixelWindow(std::int16_t x, std::int16_t y) {
  HerculesPage page;
  page.fill(0xFF);
  for (int line = 0; line < kPageHeight; ++line) {
    std::fill_n(page.begin() + static_cast<std::ptrdiff_t>(LineOffset(line)), kLineBytes,
                line % 2 == 0 ? 0xFF : 0xEE);
  }
  if (x == 0 && y == 0) {
    page[2] = 0xF6;
    page[LineOffset(1) + 2] = 0xE4;
  }
  return page;
}

// The full view of SinglePixelPicture() on the cleared page, worked out by
// hand. A pixel is three dots; grade 7 lights all three on lines 3k and
// 3k + 1, lines 3k + 2 stay dark. The grade-3 pixel, column 5 of row 0, is
// dots 15 to 17 of line 0 and lights only the middle one: bit 0 of byte 1
// and bit 6 of byte 2 stay dark.
HerculesPage SinglePixelFullView() {
  HerculesPage page{};
  for (int line = 0; line < kPageHeight; ++line) {
    if (line % 3 == 2) continue;
    std::fill_n(page.begin() + static_cast<std::ptrdiff_t>(LineOffset(line)), kLineBytes, 0xFF);
  }
  page[1] = 0xFE;
  page[2] = 0xBF;
  return page;
}

// The picture a key's case is shown with and the page and printer bytes it
// leaves, from the golden streams and the hand-worked pages above; the
// first copy of a run starts the dither generator at 0.
struct Expected {
  Picture picture;
  HerculesPage page;
  std::vector<std::uint8_t> printer;
};

Expected ExpectedFor(const CodeCase& c) {
  Expected expected{SinglePixelPicture(), {}, {}};
  expected.page.fill(0xFF);
  switch (c.effect) {
    case Effect::kWindow:
      expected.page = SinglePixelWindow(c.x_or_mode, c.y);
      break;
    case Effect::kHardCopy:
      if (c.x_or_mode == 1) expected.printer = SinglePixelMode1();
      if (c.x_or_mode == 2)
        expected.printer.assign(std::begin(kSinglePixelMode2), std::end(kSinglePixelMode2));
      if (c.x_or_mode == 3) {
        expected.picture = ColumnZeroPicture();
        expected.printer.assign(std::begin(kColumnZeroFirstMode3), std::end(kColumnZeroFirstMode3));
      }
      break;
    case Effect::kFullScreen:
      expected.page = SinglePixelFullView();
      break;
    case Effect::kEnd:
      break;
  }
  return expected;
}

void CheckOneKey(const CodeCase& c, bool extended) {
  if (!extended && c.code == 0) return;  // a character 0 is the start of an extended key
  const Expected expected = ExpectedFor(c);
  Viewing viewing(expected.picture);
  if (extended) {
    viewing.devices.keyboard.Extended(c.code);
  } else {
    viewing.devices.keyboard.Type({c.code});
  }
  // An acting key leaves the loop waiting for the next key, which the empty
  // keyboard answers with a break; an ending key returns.
  EXPECT_EQ(viewing.Run(), c.effect == Effect::kEnd);
  EXPECT_EQ(viewing.globals->KeyCount, 1);
  EXPECT_EQ(viewing.globals->Key, c.effect == Effect::kEnd ? 0xFF : c.code);
  EXPECT_TRUE(viewing.globals->page == expected.page);
  EXPECT_TRUE(SameStream(expected.printer, viewing.devices.printer.bytes));
  EXPECT_TRUE(viewing.devices.speaker.spans.empty());
}

TEST(ViewingKeys, EveryCodeAsCharacterAndAsExtendedKey) {
  for (const CodeCase& c : kCodeCases) {
    SCOPED_TRACE(c.name);
    {
      SCOPED_TRACE("character");
      CheckOneKey(c, false);
    }
    {
      SCOPED_TRACE("extended");
      CheckOneKey(c, true);
    }
  }
}

TEST(ViewingKeys, TableRowsAgreeWithTheKeyCases) {
  // Every code the table holds is a case above, with the same kind of action.
  std::size_t codes_in_table = 0;
  for (const ViewingKey& row : kViewingKeys) {
    for (std::size_t i = 0; i < row.code_count; ++i) {
      ++codes_in_table;
      const auto* match = std::find_if(std::begin(kCodeCases), std::end(kCodeCases),
                                       [&](const CodeCase& c) { return c.code == row.codes[i]; });
      ASSERT_NE(match, std::end(kCodeCases)) << int{row.codes[i]};
      SCOPED_TRACE(match->name);
      EXPECT_EQ(FindViewingKey(row.codes[i])->action, row.action);
      EXPECT_NE(match->effect, Effect::kEnd);
    }
  }
  const auto acting = std::count_if(std::begin(kCodeCases), std::end(kCodeCases),
                                    [](const CodeCase& c) { return c.effect != Effect::kEnd; });
  EXPECT_EQ(codes_in_table, static_cast<std::size_t>(acting));
}

TEST(ViewingKeys, AltCActsAsDelAndAltBAsCenter) {
  Viewing viewing;
  viewing.devices.keyboard.Extended(0x30);  // Alt+B
  viewing.devices.keyboard.Extended(0x2E);  // Alt+C
  viewing.devices.keyboard.Type({0x1B});
  EXPECT_TRUE(viewing.Run());
  HerculesPage window;
  window.fill(0xFF);
  ShowWindow(window, viewing.picture, 30, 29);
  const std::vector<HerculesPage>& frames = viewing.devices.display.frames;
  ASSERT_EQ(frames.size(), 3U);
  EXPECT_TRUE(frames[1] == window);
  EXPECT_TRUE(frames[2] == FullViewPage(viewing.picture));
  EXPECT_EQ(viewing.globals->KeyCount, 3);
}

TEST(ViewingKeys, FiveDelEscGivesWindowThenClearedFullViewThenEnd) {
  Viewing viewing;
  viewing.globals->page = FullViewPage(viewing.picture);
  viewing.devices.keyboard.Type("5S\x1b");
  EXPECT_TRUE(viewing.Run());
  const std::vector<HerculesPage>& frames = viewing.devices.display.frames;
  ASSERT_EQ(frames.size(), 3U);  // one presentation at each wait for a key
  EXPECT_TRUE(frames[0] == FullViewPage(viewing.picture));
  EXPECT_FALSE(frames[1] == frames[0]);
  // The clear leaves nothing of the window on the lines the full view skips.
  for (int line = 2; line < kPageHeight; line += 3) {
    for (int x = 0; x < kPageWidth; ++x) ASSERT_FALSE(DotLit(frames[2], x, line)) << line;
  }
  EXPECT_TRUE(frames[2] == FullViewPage(viewing.picture));
  EXPECT_EQ(viewing.globals->KeyCount, 3);
  EXPECT_EQ(viewing.globals->Key, 0xFF);
}

TEST(ViewingKeys, CountsEveryKeyAndExtendedKeysOnce) {
  Viewing viewing;
  viewing.devices.printer.status = 0x08;
  viewing.devices.keyboard.Type("7");
  viewing.devices.keyboard.Extended(0x51);  // PgDn
  viewing.devices.keyboard.Type("79;");
  viewing.devices.keyboard.Extended(0x3F);  // F5 ends
  EXPECT_TRUE(viewing.Run());
  EXPECT_EQ(viewing.globals->KeyCount, 6);
  EXPECT_EQ(viewing.devices.display.frames.size(), 6U);
}

TEST(ViewingKeys, KeyTypedAfterTheEndingKeyIsLeftForTheNextReader) {
  Viewing viewing;
  viewing.devices.keyboard.Type(
      "\x1b"
      "q");
  EXPECT_TRUE(viewing.Run());
  EXPECT_EQ(viewing.devices.keyboard.KeysLeft(), 1U);
  EXPECT_EQ(viewing.devices.keyboard.ReadKey(), 'q');
}

TEST(ViewingKeys, PrinterNotReadySoundsTheAlertAndPrintsNothing) {
  Viewing viewing;
  viewing.devices.printer.status = 0x08;
  viewing.devices.keyboard.Extended(0x3C);
  viewing.devices.keyboard.Type({0x1B});
  EXPECT_TRUE(viewing.Run());
  EXPECT_TRUE(viewing.devices.printer.bytes.empty());
  EXPECT_EQ(viewing.devices.printer.opens, 0);
  const auto pulses =
      std::count_if(viewing.devices.speaker.spans.begin(), viewing.devices.speaker.spans.end(),
                    [](const auto& span) { return span.first == 1500; });
  EXPECT_EQ(pulses, 2);
  EXPECT_EQ(viewing.globals->PrinterErrorBit, 1);
  EXPECT_EQ(viewing.globals->KeyCount, 2);
}

TEST(ViewingKeys, DelWithoutGraphicsStopsWithTheLibraryMessage) {
  ShellRun run;
  run.RemoveDriver();
  run.devices.keyboard.Type(
      "5S\x1b"
      "Q");
  EXPECT_EQ(RunGav("FACE.PIC", *run.globals, run.devices.All()), 1);
  EXPECT_NE(run.Console().find("BGI Error: Graphics not initialized (use InitGraph)"),
            std::string::npos);
  EXPECT_EQ(run.Console().find("Another file"), std::string::npos);
  EXPECT_TRUE(run.devices.standard_output.text.empty());
  // The screen stayed in text mode: no page was shown at any wait.
  EXPECT_TRUE(run.devices.display.frames.empty());
}

}  // namespace
}  // namespace gav::testing
