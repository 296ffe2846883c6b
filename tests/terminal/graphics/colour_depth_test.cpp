// The colour depth of the symbols display, from the settings, the
// environment, terminfo and the terminal's answers.
#include "platform/terminal/graphics/colour_depth.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/terminal/graphics/terminal_answers.h"
#include "tests/support/temp_folder.h"

namespace gav {
namespace {

// These tests check how a colour depth is chosen, and each step that can supply facts for the
// choice, without a real terminal. ChooseColours gets hand-written facts from a table, one test
// per row. The terminfo tests look entries up in a database compiled on the spot and list the
// search folders from an invented environment. The last two tests pass literal reply strings to
// the functions that read a terminal's answers.
struct DepthCase {
  const char* name;
  // Filled by position: the override, the COLORTERM word, the terminal's name, terminfo's colour
  // count, ANSI colour answered, palette answered. Rows that stop after five values leave the last
  // at its default.
  ColourFacts facts;
  TerminalColors expected;
};

// In the count, -1 is an entry that names no colours, while nullopt is a name without an entry,
// where the name itself decides. An override wins over everything; a palette answer lifts 8 or -1
// colours to 256 but does not lower true colour.
const DepthCase kCases[] = {
    {"PaletteAnsweredOnAPlainXterm", {{}, "", "xterm", 8, false, true}, TerminalColors::kColors256},
    {"PaletteAnsweredOnAMonochromeEntry",
     {{}, "", "vt100", -1, false, true},
     TerminalColors::kColors256},
    {"PaletteAnsweredKeepsTrueColour",
     {{}, "truecolor", "xterm", 8, false, true},
     TerminalColors::kTrueColor},
    {"PaletteAnsweredButOverridden",
     {TerminalColors::kColors16, "", "xterm", 8, false, true},
     TerminalColors::kColors16},
    {"OverrideBeatsEverything",
     {TerminalColors::kMonochrome, "truecolor", "xterm-256color", 256, true},
     TerminalColors::kMonochrome},
    {"OverrideTrueColorOnAPlainTerminal",
     {TerminalColors::kTrueColor, "", "vt100", -1, false},
     TerminalColors::kTrueColor},
    {"ColortermTruecolor", {{}, "truecolor", "xterm", 8, false}, TerminalColors::kTrueColor},
    {"Colorterm24bit", {{}, "24bit", "screen", 8, false}, TerminalColors::kTrueColor},
    {"ColortermOtherWordIgnored", {{}, "yes", "xterm", 8, false}, TerminalColors::kColors16},
    {"LinuxConsoleSixteen", {{}, "", "linux", 8, false}, TerminalColors::kColors16},
    {"Terminfo256", {{}, "", "xterm-256color", 256, false}, TerminalColors::kColors256},
    {"TerminfoEightIsSixteen", {{}, "", "xterm", 8, false}, TerminalColors::kColors16},
    {"TerminfoDirect", {{}, "", "xterm-direct", 16777216, false}, TerminalColors::kTrueColor},
    {"TerminfoNoColours", {{}, "", "vt100", -1, false}, TerminalColors::kMonochrome},
    {"TerminfoNoColoursButAnsiColourAnswered",
     {{}, "", "vt100", -1, true},
     TerminalColors::kColors16},
    {"UnknownNameWith256color",
     {{}, "", "foo-256color", std::nullopt, false},
     TerminalColors::kColors256},
    {"UnknownNameDirect", {{}, "", "foo-direct", std::nullopt, false}, TerminalColors::kTrueColor},
    {"UnknownNameSixteen", {{}, "", "foo", std::nullopt, false}, TerminalColors::kColors16},
    {"DumbIsMonochrome", {{}, "", "dumb", std::nullopt, false}, TerminalColors::kMonochrome},
    {"NoTermIsMonochrome", {{}, "", "", std::nullopt, false}, TerminalColors::kMonochrome},
    {"TmuxScreenEntry", {{}, "", "screen", 8, false}, TerminalColors::kColors16},
    {"TmuxScreen256Entry", {{}, "", "tmux-256color", 256, false}, TerminalColors::kColors256},
};

class ChooseColoursTest : public ::testing::TestWithParam<DepthCase> {};

TEST_P(ChooseColoursTest, AsTerminalProgramsRead) {
  EXPECT_EQ(ChooseColours(GetParam().facts), GetParam().expected);
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(ColourDepth, ChooseColoursTest, ::testing::ValuesIn(kCases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// Entries compiled by ncurses' own tic into a folder of the test's.
TEST(TerminfoColours, ReadsCompiledEntries) {
  testing::TempFolder folder("gav-terminfo");
  const std::string source = folder / "entries.ti";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before tic reads it.
  std::ofstream(source) << "gav-mono|no colours,\n\tcols#80,\n"
                           "gav-eight|eight,\n\tcolors#8, cols#80,\n"
                           "gav-many|many,\n\tcolors#256, cols#80,\n"
                           "gav-direct|direct,\n\tcolors#0x1000000, cols#80,\n";
  const std::string compile =
      "tic -x -o '" + (folder / "db").string() + "' '" + source + "' >/dev/null 2>&1";
  // Without the compiled database every lookup below would fail for the wrong reason, so the test
  // stops here.
  ASSERT_EQ(std::system(compile.c_str()), 0);
  // The first folder does not exist; the lookup has to pass over it and go on to the second.
  const std::vector<std::string> folders = {folder / "nothing", folder / "db"};
  // 0x1000000 in the source is 16777216 here. The name with slashes must find nothing, although
  // simply joined to the folder it could lead to the compiled gav-many.
  const std::map<std::string, std::optional<int>> expected = {
      {"gav-mono", -1},         {"gav-eight", 8},           {"gav-many", 256},
      {"gav-direct", 16777216}, {"gav-none", std::nullopt}, {"../db/g/gav-many", std::nullopt},
      {"", std::nullopt}};
  for (const auto& [term, colours] : expected) {
    SCOPED_TRACE(term);
    EXPECT_EQ(TerminfoColours(term, folders), colours);
  }
}

TEST(TerminfoFolders, InTheOrderNcursesSearches) {
  const std::map<std::string, std::string> environment = {
      {"TERMINFO", "/own"}, {"HOME", "/home/u"}, {"TERMINFO_DIRS", "/a::/b"}};
  // The lookup is passed in, so the process's own environment plays no part. The returned pointers
  // belong to the map, which outlives the call.
  const auto folders = TerminfoFolders([&](const char* name) -> const char* {
    const auto found = environment.find(name);
    return found == environment.end() ? nullptr : found->second.c_str();
  });
  // The empty element in "/a::/b" stands for the default folder, so /usr/share/terminfo comes
  // between /a and /b and again at the end; duplicates stay.
  const std::vector<std::string> expected = {
      "/own",          "/home/u/.terminfo",  "/a", "/usr/share/terminfo", "/b", "/etc/terminfo",
      "/lib/terminfo", "/usr/share/terminfo"};
  EXPECT_EQ(folders, expected);
}

TEST(PaletteEntry255Answered, OnlyAColourForEntry255) {
  // The entry number must match as a whole, so 25 and 15 do not count as 255, and a "?" in the
  // colour's place is only the question coming back.
  const struct {
    const char* name;
    std::vector<std::string> replies;
    bool answered;
  } cases[] = {
      {"EndedByStringTerminator", {"\033]4;255;rgb:eeee/eeee/eeee\033\\"}, true},
      {"EndedByBel", {"\033]4;255;rgb:ee/ee/ee\a"}, true},
      {"HashColour", {"\033]4;255;#eeeeee\033\\"}, true},
      {"AmongOtherReplies", {"\033[6;20;10t", "\033]4;255;rgb:0/0/0\033\\", "\033[?62c"}, true},
      {"NoReply", {}, false},
      {"AnotherEntry", {"\033]4;15;rgb:ffff/ffff/ffff\033\\"}, false},
      {"EntryTwoHundredAndFiftyFiveIsNotTwentyFive", {"\033]4;25;rgb:0/0/0\033\\"}, false},
      {"TheQuestionEchoed", {"\033]4;255;?\033\\"}, false},
      {"DeviceAttributesOnly", {"\033[?62;22c"}, false},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(PaletteEntry255Answered(row.replies), row.answered);
  }
}

TEST(ReadAnswers, AnsiColourInDeviceAttributes) {
  // Attribute 22 means ANSI colour. It is compared as a whole number between semicolons: 222
  // contains the same digits and must not count.
  EXPECT_TRUE(ReadAnswers({"\033[?62;22c"}).ansi_colour);
  EXPECT_FALSE(ReadAnswers({"\033[?62;222c"}).ansi_colour);
  EXPECT_FALSE(ReadAnswers({"\033[?1;2c"}).ansi_colour);
}

}  // namespace
}  // namespace gav
