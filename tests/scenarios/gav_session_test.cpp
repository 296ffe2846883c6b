// The built gav on a pseudo-terminal, visited the way a user visits it:
// pictures and the driver file in a folder, keys typed at the terminal, the
// presented pages recorded as frames (GAV_DISPLAY=record:DIR).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "picture/picture.h"
#include "screen/show_full.h"
#include "screen/show_window.h"
#include "tests/support/file_bytes.h"
#include "tests/support/fixture_pictures.h"
#include "tests/support/gav_visit.h"
#include "tests/support/terminal_keys.h"

namespace gav::testing {
namespace {

namespace fs = std::filesystem;

// Ends with a space because the text is matched exactly. Tests wait for it before typing a menu
// letter, so that the letter reaches the menu and not the view before it.
constexpr std::string_view kMenu = "Another file / Directory / Quit ";
// Expected after runs whose viewings each ended with their first key. It must be absent when a
// viewing handled more keys, and when the program ends with a runtime error or by Ctrl-C.
constexpr std::string_view kHint =
    "Remember !   You can get help, if you just type GAV at DOS prompt.";

Picture LoadFixture(const fs::path& path) {
  return PictureFrom(ReadBytes(path));
}

// The visible part of a page: the bytes past each bank's 87 lines are never shown.
bool SameDots(const HerculesPage& a, const HerculesPage& b) {
  for (int line = 0; line < kPageHeight; ++line) {
    for (int column = 0; column < kLineBytes; ++column) {
      // Lines shown one below the other are not consecutive in the page, so each line's start
      // comes from LineOffset.
      const std::size_t offset = LineOffset(line) + static_cast<std::size_t>(column);
      if (a[offset] != b[offset]) return false;
    }
  }
  return true;
}

// Expected pages come from the same drawing code the tests link in, so a comparison checks which
// picture and view gav presented, not whether ShowFull itself draws correctly.
HerculesPage FullView(const Picture& picture) {
  HerculesPage page{};
  ShowFull(page, picture, 0, 0);
  return page;
}

// A folder with the driver file, FACE.PIC and HOUSE.PIC, and pics/ holding
// the samples; frames go to frames/.
class GavSession : public ::testing::Test {
 protected:
  // RAMP.PIC exists only under pics/, so a test that shows it proves the file was loaded from the
  // listed folder.
  void SetUp() override {
    const fs::path samples = fs::path(GAV_SOURCE_DIR) / "samples";
    fs::copy_file(samples / "CHART.PIC", visit_ / "FACE.PIC");
    fs::copy_file(samples / "SCENE.PIC", visit_ / "HOUSE.PIC");
    fs::create_directory(visit_ / "pics");
    for (const char* sample : {"CHART.PIC", "SCENE.PIC", "RAMP.PIC"}) {
      fs::copy_file(samples / sample, visit_ / "pics" / sample);
    }
  }
  // Where gav's standard output goes: to the terminal, or kept apart for the test.
  enum class Stdout { kTerminal, kKept };
  PtySession& Start(std::vector<std::string> arguments, Stdout stdout_to = Stdout::kTerminal) {
    PtyOptions options = visit_.Options(arguments, {visit_.Recording()});
    // With kKept, Stdout() holds what gav wrote to standard output and Output() holds only what
    // reached the terminal, so a test can tell the two apart.
    options.capture_stdout = stdout_to == Stdout::kKept;
    return visit_.Start(std::move(options));
  }

  // The first view shown, then Esc: the file menu waits for its letter.
  void OpenMenu() {
    // Esc must not be typed before the first picture is up. Waiting for frame 1 also limits this
    // helper to the first menu of a run.
    ASSERT_TRUE(WaitForFrame(1));
    visit_.Session().Send("\x1b");
    ASSERT_TRUE(visit_.Session().WaitFor(kMenu)) << Printable(visit_.Session().Output());
  }
  // The menu's directory choice (`letter` is d or D) for `path`, up to the listing's prompt.
  void ListFolder(std::string_view letter, std::string_view path) {
    // A failed ASSERT inside a helper only returns from that helper. The wrapper passes the stop
    // on, here and in the tests that call ListFolder.
    ASSERT_NO_FATAL_FAILURE(OpenMenu());
    PtySession& gav = visit_.Session();
    gav.Send(letter);
    ASSERT_TRUE(gav.WaitFor("Picture file drive or path : "));
    gav.Send(std::string(path) + "\r");
    ASSERT_TRUE(gav.WaitFor("Select one : ")) << Printable(gav.Output());
  }

  fs::path Frame(int number) const { return visit_.Frame(number); }
  std::optional<HerculesPage> ReadFrame(const fs::path& path) const {
    return ReadRecordedFrame(path);
  }
  // Gives 0 when the frames folder was never created, which is how tests check that no page was
  // presented. Every entry in the folder counts as a frame.
  int FrameCount() const {
    if (!fs::exists(visit_.Frames())) return 0;
    return static_cast<int>(std::distance(fs::directory_iterator(visit_.Frames()), {}));
  }
  bool WaitForFrame(int number) { return visit_.WaitForFrame(number); }
  void ExpectExit(int code) { visit_.ExpectExit(code); }
  // Looks at the output received so far and does not wait. Expecting text to be absent is
  // therefore conclusive only after ExpectExit.
  bool Wrote(std::string_view text) {
    return visit_.Session().Output().find(text) != std::string::npos;
  }

  GavVisit visit_{"gav-session"};
};

TEST_F(GavSession, FiveDelEscGivesWindowClearedFullViewAndTheEnd) {
  PtySession& gav = Start({"FACE.PIC"});
  ASSERT_TRUE(WaitForFrame(1));
  gav.Send("5");
  ASSERT_TRUE(WaitForFrame(2));
  gav.Send(kDel);
  ASSERT_TRUE(WaitForFrame(3));
  gav.Send("\x1b");
  ASSERT_TRUE(gav.WaitFor(kMenu)) << Printable(gav.Output());
  gav.Send("q");
  ExpectExit(0);
  EXPECT_FALSE(Wrote(kHint));  // the viewing handled three keys
  // Must stop the test if frames are missing, because the optionals read below are dereferenced
  // without a check.
  ASSERT_EQ(FrameCount(), 3);

  const Picture picture = LoadFixture(visit_ / "FACE.PIC");
  // The window is drawn over the full view, so the expected page starts as one. Frame 3 must equal
  // the plain full view again, showing that Del removed the window.
  HerculesPage window = FullView(picture);
  ShowWindow(window, picture, 30, 29);
  EXPECT_TRUE(SameDots(*ReadFrame(Frame(1)), FullView(picture)));
  EXPECT_TRUE(SameDots(*ReadFrame(Frame(2)), window));
  EXPECT_TRUE(SameDots(*ReadFrame(Frame(3)), FullView(picture)));
}

TEST_F(GavSession, AnotherFileLoadsTheSecondPictureAndKeepsTheHint) {
  PtySession& gav = Start({"FACE.PIC"});
  ASSERT_NO_FATAL_FAILURE(OpenMenu());
  gav.Send("a");
  ASSERT_TRUE(gav.WaitFor("File name : "));
  gav.Send("HOUSE.PIC\r");
  ASSERT_TRUE(WaitForFrame(2));
  gav.Send("\x1b");
  // The first menu is still in the output. Searching from the latest file name prompt skips it;
  // otherwise the wait would succeed at once and Q could be typed while the second picture is
  // still shown.
  const std::size_t second_menu = gav.Output().rfind("File name : ");
  ASSERT_TRUE(gav.WaitFor(kMenu, 5s, second_menu));
  gav.Send("Q");
  ExpectExit(0);
  EXPECT_TRUE(Wrote(kHint));  // both viewings ended with their first key
  ASSERT_EQ(FrameCount(), 2);
  EXPECT_TRUE(SameDots(*ReadFrame(Frame(2)), FullView(LoadFixture(visit_ / "HOUSE.PIC"))));
}

TEST_F(GavSession, DirectoryChoiceListsTheSamplesAndShowsTheSelection) {
  PtySession& gav = Start({"FACE.PIC"});
  ASSERT_NO_FATAL_FAILURE(ListFolder("d", "PICS"));  // pics/ found ignoring letter case
  // Names are right-aligned to 16 columns: CHART.PIC has 9 characters after 7 spaces, RAMP.PIC has
  // 8 after 8.
  for (const char* name : {"       CHART.PIC", "       SCENE.PIC", "        RAMP.PIC"}) {
    EXPECT_TRUE(Wrote(name)) << name << " in " << Printable(gav.Output());
  }
  gav.Send("ramp.pic\r");
  ASSERT_TRUE(WaitForFrame(2));
  gav.Send("\x1b");
  // Starts at the selection prompt so that the menu shown before the listing does not match.
  ASSERT_TRUE(gav.WaitFor(kMenu, 5s, gav.Output().rfind("Select one : ")));
  gav.Send("q");
  ExpectExit(0);
  EXPECT_TRUE(SameDots(*ReadFrame(Frame(2)), FullView(LoadFixture(visit_ / "pics/RAMP.PIC"))));
}

TEST_F(GavSession, SelectionThatDoesNotExistReportsOnStandardOutput) {
  PtySession& gav = Start({"FACE.PIC"}, Stdout::kKept);
  ASSERT_NO_FATAL_FAILURE(ListFolder("D", "pics"));
  gav.Send("NONE.PIC\r");
  ExpectExit(2);
  // regex_match must cover the whole string, so standard output may hold this one line and nothing
  // else. The address digits may vary.
  EXPECT_TRUE(std::regex_match(gav.Stdout(),
                               std::regex("Runtime error 002 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n")))
      << Printable(gav.Stdout());
  EXPECT_FALSE(Wrote("Runtime error"));
  EXPECT_FALSE(Wrote(kHint));
}

TEST_F(GavSession, ListedSubDirectoryChosenFailsToLoadWithAccessDenied) {
  // A directory whose name ends in .PIC is listed like a picture, and fails only when it is
  // loaded.
  fs::create_directory(visit_ / "pics" / "OLD.PIC");
  PtySession& gav = Start({"FACE.PIC"}, Stdout::kKept);
  ASSERT_NO_FATAL_FAILURE(ListFolder("d", "pics/"));
  EXPECT_TRUE(Wrote("         OLD.PIC")) << Printable(gav.Output());
  gav.Send("OLD.PIC\r");
  ExpectExit(5);
  // The compared prefix is exactly 21 characters, up to the space before the address.
  EXPECT_EQ(gav.Stdout().substr(0, 21), "Runtime error 005 at ");
}

TEST_F(GavSession, ControlCharactersOfAListedNameNeverReachTheTerminal) {
  // An escape sequence that sets the window title on common terminals: ESC, the text, then BEL.
  const std::string title_change = "\x1b]0;owned\x07";
  std::ofstream(visit_ / "pics" / ("x" + title_change + ".pic")) << "x";
  PtySession& gav = Start({"FACE.PIC"});
  ASSERT_NO_FATAL_FAILURE(ListFolder("d", "pics"));
  gav.Send("\x03");
  ExpectExit(255);
  EXPECT_FALSE(Wrote(title_change)) << Printable(gav.Output());
  // The printable rest of the name must appear. This shows that the file was listed, so the
  // missing sequence is not just a missing entry.
  EXPECT_TRUE(Wrote("]0;owned")) << Printable(gav.Output());
}

TEST_F(GavSession, EscTypedTwiceEndsViewingAndProgram) {
  PtySession& gav = Start({"FACE.PIC"});
  ASSERT_TRUE(WaitForFrame(1));
  gav.Send("\x1b");
  gav.Pump(300ms);  // longer than the wait that tells a lone Esc from a sequence
  gav.Send("\x1b");
  ExpectExit(0);
  EXPECT_TRUE(Wrote(kMenu));
  EXPECT_TRUE(Wrote(kHint));
  // Opening the menu and leaving it by Esc presents no further page.
  EXPECT_EQ(FrameCount(), 1);
}

TEST_F(GavSession, CtrlCAtAPromptWritesCaretCAndRestoresTheTerminal) {
  PtySession& gav = Start({"FACE.PIC"}, Stdout::kKept);
  ASSERT_NO_FATAL_FAILURE(OpenMenu());
  gav.Send("a");
  ASSERT_TRUE(gav.WaitFor("File name : "));
  // Ctrl-C arrives with a name half typed and no Enter, so the prompt itself has to react to it.
  gav.Send("HOU\x03");
  ExpectExit(255);
  EXPECT_TRUE(Wrote("^C\r\n")) << Printable(gav.Output());
  EXPECT_FALSE(Wrote(kHint));
  EXPECT_EQ(gav.Stdout(), "");
}

TEST_F(GavSession, NoArgumentWritesTheHelpTextOnTheTerminalNotOnStandardOutput) {
  PtySession& gav = Start({}, Stdout::kKept);
  ExpectExit(0);
  EXPECT_TRUE(Wrote("Usage :     GAV PICTURE.PIC\r\n"));
  EXPECT_TRUE(Wrote("    or of no paper, then two 1500 Hz pulses will alert you.\r\n"));
  EXPECT_EQ(gav.Stdout(), "");
  EXPECT_EQ(FrameCount(), 0);
}

TEST_F(GavSession, MissingFirstPictureReportsCode2WithoutGraphics) {
  PtySession& gav = Start({"NOSUCH.PIC"}, Stdout::kKept);
  ExpectExit(2);
  EXPECT_TRUE(std::regex_match(gav.Stdout(),
                               std::regex("Runtime error 002 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n")));
  // The load fails before any page is presented.
  EXPECT_EQ(FrameCount(), 0);
}

}  // namespace
}  // namespace gav::testing
