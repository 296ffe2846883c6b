// The file menu and the Directory choice on the fakes.
#include "shell/file_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/program_end.h"
#include "tests/fakes/fakes.h"

namespace gav::testing {
namespace {

constexpr std::string_view kMenu = "Another file / Directory / Quit \r\n";

// Globals and devices outlive a call of Run, so a test can run the menu twice and see what the
// first run left behind. Keys have to be queued before Run, because an empty queue counts as a
// break.
struct Menu {
  FakeDevices devices;
  std::unique_ptr<Globals> globals = std::make_unique<Globals>();
  void Run() { RunFileMenu(*globals, devices.All()); }
  const std::vector<std::string>& Lines() const { return devices.console.lines; }
};

// One visit to the menu: the keys queued, then the Key and FileName left in the globals, the text
// after the menu line, and the number of bytes not consumed.
struct MenuKeyCase {
  const char* name;
  std::vector<std::uint8_t> keys;
  std::uint8_t key;
  std::string file_name;
  std::string screen;
  std::size_t keys_left;
};

class MenuKey : public ::testing::TestWithParam<MenuKeyCase> {};

TEST_P(MenuKey, OneKeyUpperCasedAndNotShown) {
  const MenuKeyCase& c = GetParam();
  Menu menu;
  // A name set beforehand shows whether the choice touched it: only the rows that choose A replace
  // it, even with an empty name.
  menu.globals->FileName = "FIRST.PIC";
  menu.devices.keyboard = FakeKeyboard(c.keys);
  menu.Run();
  EXPECT_EQ(menu.globals->Key, c.key);
  EXPECT_EQ(menu.globals->FileName, c.file_name);
  EXPECT_EQ(menu.devices.console.transcript, std::string(kMenu) + c.screen);
  EXPECT_EQ(menu.devices.keyboard.KeysLeft(), c.keys_left);
  // None of the rows chooses Directory, so no search may have been started.
  EXPECT_TRUE(menu.devices.directory.patterns.empty());
}

// A literal passed as a string_view ends at its first zero byte, so the rows with extended keys
// list their bytes instead of calling this.
std::vector<std::uint8_t> Keys(std::string_view text) {
  return {text.begin(), text.end()};
}

// An extended key arrives as a zero byte and a scan code. The menu takes just the zero as its key,
// so Alt+A is not mistaken for A and its scan code 0x1E stays queued, which is why keys_left is 1.
// The byte 0xA0 guards against upper-casing outside ASCII.
INSTANTIATE_TEST_SUITE_P(
    Keys, MenuKey,
    ::testing::Values(
        MenuKeyCase{"UpperCaseA", Keys("AFACE.PIC\r"), 'A', "FACE.PIC", "File name : FACE.PIC\r\n",
                    0},
        MenuKeyCase{"LowerCaseAActsAsA", Keys("aface\r"), 'A', "face", "File name : face\r\n", 0},
        MenuKeyCase{"EmptyFileNameStaysEmpty", Keys("a\r"), 'A', "", "File name : \r\n", 0},
        MenuKeyCase{"QEnds", Keys("Q"), 'Q', "FIRST.PIC", "", 0},
        MenuKeyCase{"LowerCaseQUpperCased", Keys("q"), 'Q', "FIRST.PIC", "", 0},
        MenuKeyCase{"EscEnds", {0x1B}, 0x1B, "FIRST.PIC", "", 0},
        MenuKeyCase{"EnterEnds", {0x0D}, 0x0D, "FIRST.PIC", "", 0},
        MenuKeyCase{"BlankEnds", {0x20}, 0x20, "FIRST.PIC", "", 0},
        MenuKeyCase{"NonAsciiByteNotUpperCased", {0xA0}, 0xA0, "FIRST.PIC", "", 0},
        MenuKeyCase{"ExtendedKeyEndsAndLeavesItsScanCode", {0x00, 0x3B}, 0x00, "FIRST.PIC", "", 1},
        MenuKeyCase{"AltAIsNoAnotherFile", {0x00, 0x1E}, 0x00, "FIRST.PIC", "", 1}),
    [](const ::testing::TestParamInfo<MenuKeyCase>& row) { return std::string(row.param.name); });

// The backslash rule and the pattern, one row per kind of answer.
struct DirectoryCase {
  const char* name;
  std::string answer;
  std::string pattern;
  std::string path_prefix;
  std::string file_name;  // after the selection FACE.PIC
};

class DirectoryAnswer : public ::testing::TestWithParam<DirectoryCase> {};

TEST_P(DirectoryAnswer, PatternAndFileNameFollowTheBackslashRule) {
  const DirectoryCase& c = GetParam();
  Menu menu;
  // One string feeds three reads in turn: the menu key, the directory answer and the selection,
  // the last two each ended by a carriage return.
  menu.devices.keyboard.Type("d" + c.answer + "\rFACE.PIC\r");
  menu.Run();
  EXPECT_EQ(menu.globals->Key, 'D');
  // Comparing whole vectors also proves that exactly one search was started, with one mask.
  EXPECT_EQ(menu.devices.directory.patterns, std::vector<std::string>{c.pattern});
  EXPECT_EQ(menu.devices.directory.masks, std::vector<std::uint8_t>{0x3F});
  EXPECT_EQ(menu.globals->PathPrefix, c.path_prefix);
  EXPECT_EQ(menu.globals->FileName, c.file_name);
}

// With 95 characters the path still fits the 126 that the line input accepts, so any cut seen here
// would come from building the pattern or the name.
const std::string kLongPath = "/srv/" + std::string(90, 'p');

INSTANTIATE_TEST_SUITE_P(
    Answers, DirectoryAnswer,
    ::testing::Values(
        DirectoryCase{"EmptyAnswerSearchesCurrentDirectory", "", "*.PIC", "", "FACE.PIC"},
        DirectoryCase{"RelativeNameGetsBackslash", "PICS", "PICS\\*.PIC", "PICS\\",
                      "PICS\\FACE.PIC"},
        DirectoryCase{"FinalBackslashKept", "PICS\\", "PICS\\*.PIC", "PICS\\", "PICS\\FACE.PIC"},
        DirectoryCase{"DriveAloneGetsNoBackslash", "A:", "A:*.PIC", "A:", "A:FACE.PIC"},
        DirectoryCase{"DriveAndPath", "C:\\PICS", "C:\\PICS\\*.PIC", "C:\\PICS\\",
                      "C:\\PICS\\FACE.PIC"},
        DirectoryCase{"ForwardSlashDoesNotCount", "C:/PICS", "C:/PICS\\*.PIC", "C:/PICS\\",
                      "C:/PICS\\FACE.PIC"},
        DirectoryCase{"LinuxPath", "/home/ann/pics", "/home/ann/pics\\*.PIC", "/home/ann/pics\\",
                      "/home/ann/pics\\FACE.PIC"},
        DirectoryCase{"LinuxPathWithFinalSlash", "/home/ann/pics/", "/home/ann/pics/\\*.PIC",
                      "/home/ann/pics/\\", "/home/ann/pics/\\FACE.PIC"},
        DirectoryCase{"LongPatternNotCut", kLongPath, kLongPath + "\\*.PIC", kLongPath + "\\",
                      kLongPath + "\\FACE.PIC"}),
    [](const ::testing::TestParamInfo<DirectoryCase>& row) { return std::string(row.param.name); });

// Each name is padded on the left to 16 cells: 8 blanks before FACE.PIC and 7 before HOUSE.PIC, 32
// in all. The selection prompt follows on a line of its own.
TEST(DirectoryListing, TwoNamesRightAlignedInSixteenColumns) {
  Menu menu;
  menu.devices.directory.names = {"FACE.PIC", "HOUSE.PIC"};
  menu.devices.keyboard.Type("DPICS\rHOUSE.PIC\r");
  menu.Run();
  const std::vector<std::string> expected = {
      "Another file / Directory / Quit ",
      "Picture file drive or path : PICS",
      "",
      "        FACE.PIC       HOUSE.PIC",
      "Select one : HOUSE.PIC",
  };
  EXPECT_EQ(menu.Lines(), expected);
  EXPECT_EQ(menu.Lines()[3].size(), 32U);
  EXPECT_EQ(menu.globals->FileName, "PICS\\HOUSE.PIC");
}

TEST(DirectoryListing, Utf8NameKeepsItsNeighboursColumns) {
  // "Ünïcødé 画.PIC" is 19 bytes and 14 cells (画 fills two): two blanks.
  Menu menu;
  // Counting bytes would give this name 19 of 16 cells and so no blanks at all, which would move
  // HOUSE.PIC out of its column.
  menu.devices.directory.names = {"FACE.PIC", "\u00DCn\u00EFc\u00F8d\u00E9 \u753B.PIC",
                                  "HOUSE.PIC"};
  menu.devices.keyboard.Type("D\rHOUSE.PIC\r");
  menu.Run();
  EXPECT_EQ(menu.devices.console.transcript,
            "Another file / Directory / Quit \r\n"
            "Picture file drive or path : \r\n"
            "\r\n"
            "        FACE.PIC"
            "  \u00DCn\u00EFc\u00F8d\u00E9 \u753B.PIC"
            "       HOUSE.PIC"
            "\r\n"
            "Select one : HOUSE.PIC\r\n");
}

// Five fields of 16 cells make exactly 80, a full line. The line end after the listing therefore
// leaves an empty line before the prompt, which the shorter listings do not have.
TEST(DirectoryListing, FiveNamesFillALineAndLeaveAnEmptyOne) {
  Menu menu;
  menu.devices.directory.names = {"A.PIC", "B.PIC", "C.PIC", "D.PIC", "E.PIC"};
  menu.devices.keyboard.Type("D\rA.PIC\r");
  menu.Run();
  // The lines are indexed below, so a wrong count must stop the test first.
  ASSERT_EQ(menu.Lines().size(), 6U);
  EXPECT_EQ(menu.Lines()[3], std::string(11, ' ') + "A.PIC" + std::string(11, ' ') + "B.PIC" +
                                 std::string(11, ' ') + "C.PIC" + std::string(11, ' ') + "D.PIC" +
                                 std::string(11, ' ') + "E.PIC");
  EXPECT_EQ(menu.Lines()[4], "");
  EXPECT_EQ(menu.Lines()[5], "Select one : A.PIC");
}

// The name has 23 characters and is written whole. The next field starts directly after it with
// its own 8 blanks, so the columns shift by 7 for the rest of the line.
TEST(DirectoryListing, NameLongerThanTheFieldGetsNoPadding) {
  Menu menu;
  menu.devices.directory.names = {"a_long_picture_name.pic", "FACE.PIC"};
  menu.devices.keyboard.Type("D\r\r");
  menu.Run();
  EXPECT_EQ(menu.Lines()[3], "a_long_picture_name.pic        FACE.PIC");
}

// The first run leaves a found name in the globals. The second must judge by its own search, or
// HOUSE.PIC would appear in a listing without matches.
TEST(DirectoryListing, NoMatchWritesNoFieldEvenAfterAnEarlierListing) {
  Menu menu;
  menu.devices.directory.names = {"FACE.PIC", "HOUSE.PIC"};
  menu.devices.keyboard.Type("DPICS\rFACE.PIC\r");
  menu.Run();
  menu.devices.directory.names.clear();
  // A fresh console drops the output of the first run, while the globals stay.
  menu.devices.console = FakeConsole();
  menu.devices.keyboard.Type("DEMPTY\r\r");
  menu.Run();
  const std::vector<std::string> expected = {
      "Another file / Directory / Quit ",
      "Picture file drive or path : EMPTY",
      "",
      "",
      "Select one : ",
  };
  EXPECT_EQ(menu.Lines(), expected);
  // The record keeps the last name found; only the listing rule hides it.
  EXPECT_EQ(menu.globals->SearchEntry.name, "HOUSE.PIC");
  // An empty selection adds nothing, so the prefix alone becomes the file name.
  EXPECT_EQ(menu.globals->FileName, "EMPTY\\");
}

// Ctrl+F copies the line read before, so the directory prompt and the selection prompt must share
// one input buffer. The copied "PICS" is then joined to the prefix "PICS\".
TEST(DirectoryListing, CtrlFAtSelectRepeatsTheDirectoryAnswer) {
  Menu menu;
  menu.devices.keyboard.Type("DPICS\r\x06\r");
  menu.Run();
  EXPECT_EQ(menu.globals->FileName, "PICS\\PICS");
}

TEST(FileMenu, BreakAtTheMenuKeyEndsWith255) {
  // No key is queued, so the first read already meets a break. It leaves RunFileMenu as a
  // ProgramExit exception, and a normal return is a failure.
  Menu menu;
  try {
    menu.Run();
    FAIL() << "the menu returned";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 255);
  }
  EXPECT_EQ(menu.devices.console.transcript, "Another file / Directory / Quit ^C\r\n");
}

// Text of 8, 12, 16 and 17 characters gets 8, 4, 0 and 0 blanks. Longer text is returned whole,
// not cut to the width.
TEST(RightAligned, BlanksUpToTheWidthAndNoneBeyond) {
  EXPECT_EQ(RightAligned("FACE.PIC", 16), "        FACE.PIC");
  EXPECT_EQ(RightAligned("ABCDEFGH.PIC", 16), "    ABCDEFGH.PIC");
  EXPECT_EQ(RightAligned("ABCDEFGHIJKLMNOP", 16), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(RightAligned("ABCDEFGHIJKLMNOPQ", 16), "ABCDEFGHIJKLMNOPQ");
}

TEST(RightAligned, CountsCellsNotBytes) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t blanks;
  };
  // Blanks are 16 less the cells filled, at least zero: two wide characters and ".PIC" fill 4 + 4
  // cells and leave 8. In the last row the four wide characters fill just 8 cells, so the zero
  // bytes before them must count as well for the result to be no blanks.
  const Case cases[] = {
      {"TwoByteLettersFillOneCellEach", "\u00DCN\u00CF.PIC", 9},  // ÜNÏ.PIC: 7 cells
      {"WideCharactersFillTwo", "\u753B\u50CF.PIC", 8},           // 画像.PIC: 8 cells
      {"DecomposedAccentFillsNone", "E\u0301TE\u0301.PIC", 9},    // ÉTÉ.PIC: 7 cells
      {"InvalidBytesFillOneCellEach", "\xff\xe9.PIC", 10},        // two glyphs: 6 cells
      {"WiderThanTheFieldGetsNone", std::string(8, '\0') + "\u753B\u753B\u753B\u753B", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RightAligned(c.text, 16), std::string(c.blanks, ' ') + c.text);
  }
}

}  // namespace
}  // namespace gav::testing
