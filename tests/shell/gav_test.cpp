// The program from its argument to its exit code, on the fakes.
#include "shell/gav.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/shell/shell_fixture.h"

namespace gav::testing {
namespace {

constexpr std::string_view kMenu = "Another file / Directory / Quit \r\n";
constexpr std::string_view kHint =
    "Remember !   You can get help, if you just type GAV at DOS prompt.\r\n";

// An empty argument asks for the help. It goes to the console rather than to standard output,
// returns 0, and needs no memory, file, display or key.
TEST(HelpText, NineteenLinesByteForByteAndNothingElse) {
  ShellRun run;
  run.devices.memory.available = false;  // an allocation would end with 203
  const std::string expected =
      "Usage :     GAV PICTURE.PIC\r\n"
      "\r\n"
      "When a picture is on the screen ...\r\n"
      "Use NUMERIC PAD to move a picture.\r\n"
      "\r\n"
      "  7 8 9  -  Up-left, Up, Up-right\r\n"
      "  4   6  -  left, right\r\n"
      "  1 2 3  -  Down-left, Down, Down-right\r\n"
      "  Ins    -  Center\r\n"
      "  Del    -  2 bit (4 grades) representation, full screen (default)\r\n"
      "\r\n"
      "  F1     -  Hard Copy mode 1  ( ratio 0.98 )\r\n"
      "  F2     -  Hard Copy mode 2  ( ratio 0.94 )\r\n"
      "  F3     -  Hard Copy mode 3  ( half size )\r\n"
      "\r\n"
      "  All are 3 bit (8 grades) representations, except full screen mode.\r\n"
      "  If F1,F2, or F3 is pressed when a printer is not ready, power off,\r\n"
      "    or of no paper, then two 1500 Hz pulses will alert you.\r\n"
      "\r\n";
  EXPECT_EQ(RunGav("", *run.globals, run.devices.All()), 0);
  EXPECT_EQ(run.Console(), expected);
  EXPECT_TRUE(run.devices.files.opened.empty());
  EXPECT_TRUE(run.devices.display.events.empty());
  EXPECT_TRUE(run.devices.standard_output.text.empty());
  EXPECT_EQ(run.devices.keyboard.KeysLeft(), 0U);
}

// The code has at least three digits and each half of the location four hex digits, both filled
// with zeros on the left. Code 2 at 0x0021, 0x0010 becomes "002 at 0021:0010".
TEST(RuntimeErrorReport, ThreeDecimalDigitsAndUpperCaseHexLocation) {
  struct Case {
    const char* name;
    RuntimeError error;
    const char* line;
  };
  const Case cases[] = {
      {"FileNotFoundGetsLeadingZeros",
       {2, {0x0021, 0x0010}},
       "Runtime error 002 at 0021:0010.\r\n"},
      {"AllocationCode", {203, {0x0000, 0x0203}}, "Runtime error 203 at 0000:0203.\r\n"},
      {"HexDigitsUpperCase", {152, {0xABCD, 0x00EF}}, "Runtime error 152 at ABCD:00EF.\r\n"},
      {"ShortReadCode", {100, {0xFFFF, 0x0000}}, "Runtime error 100 at FFFF:0000.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RuntimeErrorReport(c.error), c.line);
  }
}

// Memory is claimed before the picture is opened, and a failure there ends the run. The error code
// is also the exit code, and the report goes to standard output while the console stays empty.
TEST(Allocation, MissingMemoryReportsBeforeAnyFileIsOpened) {
  ShellRun run;
  run.devices.memory.available = false;
  EXPECT_EQ(RunGav("FACE.PIC", *run.globals, run.devices.All()), 203);
  EXPECT_EQ(run.devices.standard_output.text, "Runtime error 203 at 0000:0203.\r\n");
  EXPECT_TRUE(run.devices.files.opened.empty());
  EXPECT_TRUE(run.devices.display.events.empty());
  EXPECT_EQ(run.Console(), "");
}

TEST(FileLoop, MissingFirstFileReportsCode2AndNeverEntersGraphics) {
  ShellRun run;
  EXPECT_EQ(RunGav("NOSUCH.PIC", *run.globals, run.devices.All()), 2);
  // The first 21 characters reach up to the location, which is deliberately not compared.
  EXPECT_EQ(run.devices.standard_output.text.substr(0, 21), "Runtime error 002 at ");
  // The fake records a name even when opening fails. One entry shows that the driver file is not
  // asked for until the picture has loaded.
  EXPECT_EQ(run.devices.files.opened, std::vector<std::string>{"NOSUCH.PIC"});
  EXPECT_TRUE(run.devices.display.events.empty());
  EXPECT_EQ(run.Console(), "");
}

TEST(FileLoop, ArgumentUsedUnchanged) {
  // Lower case stays, no ".PIC" is added, and the name is the window title.
  ShellRun run;
  run.devices.files.files["face"].bytes = BytesOf(ScatteredPicture());
  // Esc ends the viewing and Q the menu after it. Without both keys the run would end in a break
  // with 255 instead of 0.
  run.devices.keyboard.Type({0x1B, 'Q'});
  EXPECT_EQ(RunGav("face", *run.globals, run.devices.All()), 0);
  EXPECT_EQ(run.devices.files.opened.at(0), "face");
  EXPECT_EQ(run.devices.display.title, "face");
}

TEST(FileLoop, LongArgumentIsOpenedWhole) {
  ShellRun run;
  // The argument has 264 characters. No such file exists, so the run ends with 2, but the recorded
  // name shows that nothing was cut off on the way.
  const std::string argument = std::string(255, 'd') + "/FACE.PIC";
  EXPECT_EQ(RunGav(argument, *run.globals, run.devices.All()), 2);
  EXPECT_EQ(run.devices.files.opened, std::vector<std::string>{argument});
}

// One row per user path through the hint rule: the closing hint is written
// only when every viewing of the run ended with its first key.
struct HintCase {
  const char* name;
  std::vector<std::uint8_t> keys;
  std::uint8_t printer_status;
  bool hint;
  std::int16_t last_key_count;
};

class HintRule : public ::testing::TestWithParam<HintCase> {};

TEST_P(HintRule, HintOnlyWhenNoViewingWentPastItsFirstKey) {
  const HintCase& c = GetParam();
  ShellRun run;
  run.devices.printer.status = c.printer_status;
  run.devices.keyboard = FakeKeyboard(c.keys);
  EXPECT_EQ(RunGav("FACE.PIC", *run.globals, run.devices.All()), 0);
  // The hint is the last thing written, so the end of the console text decides. The length is
  // tested first, since the subtraction would wrap on a shorter text and substr would throw.
  const std::string& console = run.Console();
  const bool hint_written =
      console.size() >= kHint.size() && console.substr(console.size() - kHint.size()) == kHint;
  EXPECT_EQ(hint_written, c.hint);
  if (!c.hint) {
    // Without the hint the menu line must be the end, which rules out a partly written hint and an
    // echoed Q.
    EXPECT_EQ(console.substr(console.size() - kMenu.size()), kMenu);
  }
  EXPECT_EQ(run.globals->KeyCount, c.last_key_count);
  // Nothing left over proves that each key went to the viewing, menu or prompt the row meant it
  // for.
  EXPECT_EQ(run.devices.keyboard.KeysLeft(), 0U);
}

std::vector<std::uint8_t> Keys(std::string_view text) {
  return {text.begin(), text.end()};
}

// In the sixth row Esc ends the first viewing with a count of 1, then A, the name and a carriage
// return load HOUSE.PIC, where 5 and Esc count to 2 and drop the hint. An extended key counts once
// although it sends two bytes. The literals are split after \x1b because a following A would be
// read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Viewings, HintRule,
    ::testing::Values(HintCase{"EscAtOnceKeepsHint", Keys("\x1bQ"), 0x90, true, 1},
                      HintCase{"WindowKeyFirstDropsHint", Keys("5\x1bQ"), 0x90, false, 2},
                      HintCase{"AlertCountsAsAKey", {0, 0x3B, 0x1B, 'Q'}, 0x08, false, 2},
                      HintCase{"ExtendedKeyOutsideSetCountsOnce", {0, 0x3F, 'Q'}, 0x90, true, 1},
                      HintCase{"FirstViewingWithWindowDropsHint",
                               Keys("5\x1b"
                                    "AHOUSE.PIC\r\x1bQ"),
                               0x90, false, 1},
                      HintCase{"SecondViewingWithWindowDropsHint",
                               Keys("\x1b"
                                    "AHOUSE.PIC\r5\x1bQ"),
                               0x90, false, 2},
                      HintCase{"TwoViewingsEndedAtOnceKeepHint",
                               Keys("\x1b"
                                    "AHOUSE.PIC\r\x1bQ"),
                               0x90, true, 1}),
    [](const ::testing::TestParamInfo<HintCase>& row) { return std::string(row.param.name); });

TEST(HintRule, CounterWrapsNegativeAfter32768Keys) {
  // 32767 alerts and the ending key make 32768, which a signed 16-bit
  // counter holds as -32768: not greater than 1, so the hint is written.
  ShellRun run;
  run.devices.printer.status = 0x08;
  // The character ';' is 0x3B, the scan code that F1 sends after its zero byte. The viewer takes
  // it without the zero, so one byte per alert is enough.
  std::vector<std::uint8_t> keys(32767, ';');
  keys.push_back(0x1B);
  keys.push_back('Q');
  run.devices.keyboard = FakeKeyboard(keys);
  // Counts presentations instead of keeping 32768 copies of the page.
  struct CountingDisplay : Display {
    int presented = 0;
    void Open() override {}
    void Present(const HerculesPage&) override { ++presented; }
    void Close() override {}
    void SetTitle(std::string_view) override {}
  } display;
  // The set is rebuilt member by member to put the counting display in place of the fake one. The
  // members are matched by position, so their order here has to follow the declaration of Devices.
  Devices devices = run.devices.All();
  Devices counting{devices.keyboard,  devices.console,     display,         devices.files,
                   devices.directory, devices.printer,     devices.speaker, devices.standard_output,
                   devices.memory,    devices.driver_files};
  EXPECT_EQ(RunGav("FACE.PIC", *run.globals, counting), 0);
  // This equals the number of keys in the viewing, the ending Esc included.
  EXPECT_EQ(display.presented, 32768);
  EXPECT_EQ(run.globals->KeyCount, -32768);
  EXPECT_EQ(run.Console().substr(run.Console().size() - kHint.size()), kHint);
}

// Esc ends the viewing, and at the menu it ends the program as Q does. The form feed comes before
// the menu, once the viewing is over, and the hint follows because the viewing took a single key.
TEST(FileLoop, EscTwiceEndsViewingAndProgram) {
  ShellRun run;
  run.devices.keyboard.Type({0x1B, 0x1B});
  EXPECT_EQ(RunGav("FACE.PIC", *run.globals, run.devices.All()), 0);
  EXPECT_EQ(run.globals->Key, 0x1B);
  EXPECT_EQ(run.Console(), std::string("\f") + std::string(kMenu) + std::string(kHint));
  EXPECT_EQ(run.devices.files.opened, (std::vector<std::string>{"FACE.PIC", "HERC.BGI"}));
}

// Choosing another file repeats the whole path: load the picture, open the driver file, enter
// graphics, show the full view. The driver file therefore appears after each picture in the list
// of opened files.
TEST(FileLoop, SecondFileThroughMenuLoadsAfreshAndEntersGraphicsAgain) {
  ShellRun run;
  run.devices.keyboard.Type(
      "\x1b"
      "AHOUSE.PIC\r\x1bQ");
  EXPECT_EQ(RunGav("FACE.PIC", *run.globals, run.devices.All()), 0);
  EXPECT_EQ(run.devices.files.opened,
            (std::vector<std::string>{"FACE.PIC", "HERC.BGI", "HOUSE.PIC", "HERC.BGI"}));
  EXPECT_EQ(run.devices.display.title, "HOUSE.PIC");
  // Each viewing presents the full view of its own picture before its first key.
  ASSERT_EQ(run.devices.display.frames.size(), 2U);
  EXPECT_EQ(run.devices.display.frames[1],
            FullViewPage(PictureFrom(run.devices.files.files["HOUSE.PIC"].bytes)));
  EXPECT_EQ(run.globals->GraphDriver, 7);
  EXPECT_EQ(run.globals->GraphMode, 0);
}

// The first viewing ended with its first key and would have earned the hint, but a load error ends
// the run before the hint is written. The failed name stays on the console and the report goes to
// standard output.
TEST(FileLoop, SecondFileFailingToLoadReportsWithoutHint) {
  ShellRun run;
  run.devices.keyboard.Type(
      "\x1b"
      "AGONE.PIC\r");
  EXPECT_EQ(RunGav("FACE.PIC", *run.globals, run.devices.All()), 2);
  EXPECT_EQ(run.devices.standard_output.text.substr(0, 21), "Runtime error 002 at ");
  EXPECT_EQ(run.Console(), std::string("\f") + std::string(kMenu) + "File name : GONE.PIC\r\n");
}

// A break inside the file name prompt keeps the characters typed so far and adds "^C". RunGav
// turns the break into its return value instead of letting an exception out, and it writes no
// error report.
TEST(FileLoop, BreakAtMenuPromptEndsWith255AndNoHint) {
  ShellRun run;
  run.devices.keyboard.Type(
      "\x1b"
      "AHOU");  // then the keyboard answers a break
  EXPECT_EQ(RunGav("FACE.PIC", *run.globals, run.devices.All()), 255);
  EXPECT_EQ(run.Console(), std::string("\f") + std::string(kMenu) + "File name : HOU^C\r\n");
  EXPECT_TRUE(run.devices.standard_output.text.empty());
}

// After 5 the keys run out while a picture is shown. The run then ends without a close event and
// without the form feed that a normal end of viewing writes, so "present" remains the last display
// event.
TEST(FileLoop, BreakDuringViewingLeavesGraphicsOn) {
  ShellRun run;
  run.devices.keyboard.Type("5");
  EXPECT_EQ(RunGav("FACE.PIC", *run.globals, run.devices.All()), 255);
  EXPECT_EQ(run.Console(), "^C\r\n");
  const std::vector<std::string>& events = run.devices.display.events;
  EXPECT_EQ(std::count(events.begin(), events.end(), "close"), 0);
  EXPECT_EQ(events.back(), "present");
}

}  // namespace
}  // namespace gav::testing
