// The built gav showing pictures where a user sees them: inside a terminal
// that answers like a sixel or a kitty terminal, or not at all, and in a
// window on the desktop (under Xvfb), typed at with xdotool.
//
// What the page should be comes from a run with GAV_DISPLAY=record:DIR,
// whose frames are the pages as presented.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/gav_visit.h"
#include "tests/support/grey_frames.h"
#include "tests/support/mono_image.h"
#include "tests/window/private_desktop.h"

namespace gav {
namespace {

namespace fs = std::filesystem;
using testing::MonoImage;
using testing::Printable;
using testing::PtyOptions;
using testing::PtySession;
using testing::RunCommand;
using testing::SameMode;
using namespace std::chrono_literals;

constexpr std::string_view kSixelStart = "\033Pq\"1;1;";
constexpr std::string_view kStringTerminator = "\033\\";
constexpr std::string_view kLeaveAlternateScreen = "\033[?1049l";
constexpr std::string_view kMenu = "Another file / Directory / Quit ";
// A colour of a symbols frame on a 256-colour terminal (TERM=xterm-256color):
// 38;5;N or 48;5;N.
const std::string kSymbolsStart = "8;5;";
// 72 x 28 cells of 10 x 20 pixels: the page fills 720 x 540 above the last row.
constexpr unsigned short kColumns = 72;
constexpr unsigned short kRows = 28;
const std::string kCellSizeReply = "\033[6;20;10t";

bool HaveDesktop() {
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && *display != '\0';
}

class DisplayVisit : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(fs::path(GAV_SOURCE_DIR) / "samples" / "CHART.PIC", visit_ / "CHART.PIC");
  }
  void TearDown() override { visit_.Stop(); }

  // gav on a 256-colour terminal of its own size, on the desktop the tests
  // run under unless a case names another; the terminal settings a case does
  // not name are gav's own choices.
  PtyOptions Options(const testing::Settings& environment) {
    const auto named = [&environment](const std::string& name) {
      return std::any_of(environment.begin(), environment.end(),
                         [&name](const auto& pair) { return pair.first == name; });
    };
    testing::Settings settings = {{"TERM", "xterm-256color"}};
    if (HaveDesktop() && !named("DISPLAY"))
      settings.emplace_back("DISPLAY", std::getenv("DISPLAY"));
    settings.insert(settings.end(), environment.begin(), environment.end());
    PtyOptions options = visit_.Options({picture_}, settings);
    for (const char* name : {"GAV_TERMINAL_GRAPHICS", "GAV_TERMINAL_COLORS", "GAV_TERMINAL_SYMBOLS",
                             "COLORTERM", "TMUX"}) {
      if (!named(name)) options.unset.push_back(name);
    }
    options.columns = kColumns;
    options.rows = kRows;
    return options;
  }

  // The pages gav presents for the keys "5" (Center) and "7" (Up-left):
  // frame 1 the full view, 2 Center, 3 Up-left.
  std::vector<MonoImage> RecordedPages() {
    PtyOptions options = Options({visit_.Recording()});
    options.unset.push_back("DISPLAY");
    PtySession session(options);
    std::vector<MonoImage> pages;
    const auto frame = [&](int number) { return visit_.Frame(number).string(); };
    const auto wait_for_frame = [&](int number) {
      for (int tries = 0; tries < 250 && !fs::exists(frame(number + 1)); ++tries) {
        if (fs::exists(frame(number)) && testing::ReadPbm(frame(number))) return true;
        session.Pump(20ms);
      }
      return fs::exists(frame(number));
    };
    if (!wait_for_frame(1)) return pages;
    session.Send("5");
    if (!wait_for_frame(2)) return pages;
    session.Send("7");
    if (!wait_for_frame(3)) return pages;
    session.Send("\033");
    session.WaitFor(kMenu);
    session.Send("q");
    session.WaitExit();
    for (int number = 1; number <= 3; ++number) {
      if (auto page = testing::ReadPbm(frame(number))) pages.push_back(*page);
    }
    return pages;
  }

  PtySession& Start(PtyOptions options) { return visit_.Start(std::move(options)); }
  void ExpectExit(int code) { visit_.ExpectExit(code); }

  // The n-th (0-based) sixel string gav wrote, or empty.
  std::string Sixel(int index) const {
    const std::string& output = visit_.Session().Output();
    std::size_t start = 0;
    for (int count = 0;; ++count) {
      start = output.find(kSixelStart, start);
      if (start == std::string::npos) return "";
      const std::size_t end = output.find(kStringTerminator, start);
      if (end == std::string::npos) return "";
      if (count == index) return output.substr(start, end + 2 - start);
      start = end + 2;
    }
  }

  std::optional<MonoImage> Decode(const std::string& spec_prefix, const std::string& bytes) {
    const std::string path = (visit_ / "decoded").string();
    std::ofstream(path, std::ios::binary) << bytes;
    return testing::ReadWithImageMagick(spec_prefix + path);
  }

  testing::GavVisit visit_{"gav-display"};
  std::string picture_ = "CHART.PIC";
};

// ------------------------------------------------------------ terminal

TEST_F(DisplayVisit, SixelTerminalShowsThePageAndGetsItsScreenBack) {
  const std::vector<MonoImage> pages = RecordedPages();
  ASSERT_EQ(pages.size(), 3u);
  PtySession& session = Start(Options({{"GAV_DISPLAY", "terminal"}}));
  session.Answer("\033[16t", kCellSizeReply);
  session.Answer("\033[c", "\033[?62;4;22c");
  ASSERT_TRUE(session.WaitFor(std::string(kSixelStart) + "720;540"))
      << Printable(session.Output().substr(0, 400));
  for (int tries = 0; tries < 100 && Sixel(0).empty(); ++tries) session.Pump(20ms);
  const auto shown = Decode("sixel:", Sixel(0));
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(testing::ShowsPage(*shown, pages[0]), "");
  // The page placed at the top-left cell, on the alternate screen.
  const std::string& output = session.Output();
  EXPECT_LT(output.find("\033[?1049h"), output.find(kSixelStart));
  EXPECT_NE(output.find("\033[1;1H" + std::string(kSixelStart)), std::string::npos);

  // The key 5 draws the Center window: the next frame shows it.
  session.Send("5");
  for (int tries = 0; tries < 250 && Sixel(1).empty(); ++tries) session.Pump(20ms);
  const auto center = Decode("sixel:", Sixel(1));
  ASSERT_TRUE(center.has_value());
  EXPECT_EQ(testing::ShowsPage(*center, pages[1]), "");

  const std::size_t before_leaving = session.Output().size();
  session.Send("\033");
  ASSERT_TRUE(session.WaitFor(kMenu, 5s, before_leaving))
      << Printable(session.Output().substr(before_leaving));
  const std::string after = session.Output().substr(before_leaving);
  EXPECT_LT(after.find(kLeaveAlternateScreen), after.find(kMenu));
  EXPECT_NE(after.find("\033[?25h"), std::string::npos);
  session.Send("q");
  ExpectExit(0);
}

// xterm as a VT340 at 200 x 60 cells of 6 x 13 pixels has room for 1022 x
// 767 but draws no sixel beyond its limit: the frame keeps to the limit it
// tells, or to 1000 x 1000 when it tells none, and the sixel decodes to that size.
TEST_F(DisplayVisit, LargeSixelTerminalGetsNoFrameBeyondItsLimit) {
  const struct {
    const char* name;
    std::string limit_reply;  // empty: the question goes unanswered
    std::string raster;
    int width;
    int height;
  } cases[] = {
      {"ToldItsLimit", "\033[?2;0;800;600S", "800;600", 800, 600},
      {"ToldNothing", "", "1000;750", 1000, 750},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    visit_.Stop();
    PtyOptions options = Options({{"GAV_DISPLAY", "terminal"}});
    options.columns = 200;
    options.rows = 60;
    PtySession& session = Start(options);
    session.Answer("\033[16t", "\033[6;13;6t");
    if (!row.limit_reply.empty()) session.Answer("\033[?2;1;0S", row.limit_reply);
    session.Answer("\033[c", "\033[?62;4;22c");
    ASSERT_TRUE(session.WaitFor(std::string(kSixelStart) + row.raster))
        << Printable(session.Output().substr(0, 400));
    for (int tries = 0; tries < 100 && Sixel(0).empty(); ++tries) session.Pump(20ms);
    EXPECT_EQ(session.Output().find(std::string(kSixelStart) + "1022;"), std::string::npos);
    const auto shown = Decode("sixel:", Sixel(0));
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->width, row.width);
    EXPECT_EQ(shown->height, row.height);
    EXPECT_TRUE(std::count(shown->lit.begin(), shown->lit.end(), 1) > 0);
    session.Send("\033");
    ASSERT_TRUE(session.WaitFor(kMenu));
    session.Send("q");
    ExpectExit(0);
  }
}

TEST_F(DisplayVisit, KittyTerminalGetsACompressedPngAndTheImageIsDeleted) {
  const std::vector<MonoImage> pages = RecordedPages();
  ASSERT_EQ(pages.size(), 3u);
  PtySession& session = Start(Options({{"GAV_DISPLAY", "terminal"}}));
  session.Answer("\033_Gi=31,", "\033_Gi=31;OK\033\\");
  session.Answer("\033[16t", kCellSizeReply);
  session.Answer("\033[c", "\033[?62;22c");
  ASSERT_TRUE(session.WaitFor("m=0;")) << Printable(session.Output().substr(0, 300));
  ASSERT_TRUE(session.WaitFor(kStringTerminator, 5s, session.Output().rfind("m=0;")));
  // Gather the chunks of the first image.
  const std::string& output = session.Output();
  std::string payload;
  std::size_t position = output.find("\033_Ga=T,");
  ASSERT_NE(position, std::string::npos);
  EXPECT_NE(output.substr(position, 40).find("f=100"), std::string::npos);
  for (;;) {
    const std::size_t semicolon = output.find(';', position);
    const std::size_t end = output.find(kStringTerminator, position);
    ASSERT_NE(end, std::string::npos);
    payload += output.substr(semicolon + 1, end - semicolon - 1);
    if (output.substr(position, semicolon - position).find("m=0") != std::string::npos) break;
    position = end + 2;
    ASSERT_EQ(output.compare(position, 3, "\033_G"), 0);
  }
  const std::string base64_path = (visit_ / "frame.b64").string();
  std::ofstream(base64_path) << payload;
  const std::string png_path = (visit_ / "frame.png").string();
  RunCommand("base64 -d '" + base64_path + "' > '" + png_path + "'");
  const auto shown = testing::ReadWithImageMagick(png_path);
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(testing::ShowsPage(*shown, pages[0]), "");
  EXPECT_LT(payload.size(), 720u * 540u / 8u);  // compressed, not raw pixels

  const std::size_t before_leaving = session.Output().size();
  session.Send("\033");
  ASSERT_TRUE(session.WaitFor(kMenu, 5s, before_leaving));
  const std::string after = session.Output().substr(before_leaving);
  EXPECT_LT(after.find("\033_Ga=d,d=I,q=2,i=4751\033\\"), after.find(kLeaveAlternateScreen));
  session.Send("q");
  ExpectExit(0);
}

TEST_F(DisplayVisit, SilentTerminalFallsBackToSymbolsAndKeepsKeysTypedMeanwhile) {
  PtySession& session = Start(Options({{"GAV_DISPLAY", "terminal"}}));
  // The question is asked once; nothing answers. Esc typed while gav waits
  // for an answer still ends the viewing.
  ASSERT_TRUE(session.WaitFor("\033[c")) << Printable(session.Output());
  session.Send("\033");
  ASSERT_TRUE(session.WaitFor(kSymbolsStart, 3s)) << Printable(session.Output());
  ASSERT_TRUE(session.WaitFor(kMenu, 3s));
  const std::string& output = session.Output();
  EXPECT_EQ(output.find(kSixelStart), std::string::npos);
  EXPECT_EQ(output.find("\033[c"), output.rfind("\033[c"));  // asked once
  EXPECT_NE(output.find("\xE2\x96"), std::string::npos);     // block symbols drawn
  session.Send("q");
  ExpectExit(0);
}

// Debian's xterm says TERM=xterm (8 colours in terminfo) and shows 256: a
// terminal that answers the query of palette entry 255 gets the symbols in
// 256 colours; one that does not keeps to 16.
TEST_F(DisplayVisit, PlainXtermThatAnswersItsPaletteGets256Colours) {
  const struct {
    const char* name;
    bool answers_palette;
    bool colours_256;
  } cases[] = {
      {"AnswersThePalette", true, true},
      {"SaysNothingOfIt", false, false},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    visit_.Stop();
    PtySession& session = Start(Options({{"GAV_DISPLAY", "terminal"}, {"TERM", "xterm"}}));
    if (row.answers_palette) session.Answer("\033]4;255;?", "\033]4;255;rgb:eeee/eeee/eeee\033\\");
    session.Answer("\033[c", "\033[?62;22c");
    ASSERT_TRUE(session.WaitFor("\xE2\x96")) << Printable(session.Output().substr(0, 300));
    session.Pump(200ms);
    EXPECT_EQ(session.Output().find(kSymbolsStart) != std::string::npos, row.colours_256)
        << Printable(session.Output().substr(0, 300));
    session.Send("\033");
    ASSERT_TRUE(session.WaitFor(kMenu));
    session.Send("q");
    ExpectExit(0);
  }
}

TEST_F(DisplayVisit, GarbageAnswerFallsBackToSymbols) {
  PtySession& session = Start(Options({{"GAV_DISPLAY", "terminal"}}));
  // Sequences that look like answers and are none: no sixel, no keys typed.
  // The cell size report has no numbers but keeps to parameter bytes: a letter
  // would end it there and type the rest (";" is F1, then a key that ends the
  // viewing and one that quits at the menu, before the test's Esc).
  session.Answer("\033[c", "\033[?62;4x\033_Gi=31;OK\033[6;:;<t");
  ASSERT_TRUE(session.WaitFor(kSymbolsStart, 3s)) << Printable(session.Output());
  EXPECT_EQ(session.Output().find(kSixelStart), std::string::npos);
  session.Send("\033");
  ASSERT_TRUE(session.WaitFor(kMenu)) << Printable(session.Output());
  session.Send("q");
  ExpectExit(0);
}

TEST_F(DisplayVisit, ForcedSymbolsAskNothing) {
  PtySession& session =
      Start(Options({{"GAV_DISPLAY", "terminal"}, {"GAV_TERMINAL_GRAPHICS", "symbols"}}));
  session.Answer("\033[c", "\033[?62;4c");
  ASSERT_TRUE(session.WaitFor(kSymbolsStart, 3s)) << Printable(session.Output());
  session.Send("\033");
  ASSERT_TRUE(session.WaitFor(kMenu));
  EXPECT_EQ(session.Output().find("\033[c"), std::string::npos);
  EXPECT_EQ(session.Output().find(kSixelStart), std::string::npos);
  session.Send("q");
  ExpectExit(0);
}

TEST_F(DisplayVisit, ResizedTerminalGetsTheFrameAtItsNewSize) {
  PtySession& session =
      Start(Options({{"GAV_DISPLAY", "terminal"}, {"GAV_TERMINAL_GRAPHICS", "sixel"}}));
  session.Answer("\033[16t", kCellSizeReply);
  session.Answer("\033[c", "\033[?62;4c");
  ASSERT_TRUE(session.WaitFor("\"1;1;720;540")) << Printable(session.Output().substr(0, 300));
  ASSERT_TRUE(session.WaitFor(kStringTerminator, 5s, session.Output().find("\"1;1;720;540")));
  // 100 x 40 cells of 1000 x 800 pixels: 1000 x 750 above the last row,
  // drawn on a cleared screen.
  const std::size_t mark = session.Output().size();
  session.Resize(100, 40, 1000, 800);
  ASSERT_TRUE(session.WaitFor("\"1;1;1000;750", 5s, mark))
      << Printable(session.Output().substr(mark, 200));
  EXPECT_NE(session.Output().find("\033[2J", mark), std::string::npos);
  session.Send("\033");
  ASSERT_TRUE(session.WaitFor(kMenu, 5s, mark));
  session.Send("q");
  ExpectExit(0);
}

TEST_F(DisplayVisit, BreakDuringGraphicsGivesTheTerminalBack) {
  PtySession& session =
      Start(Options({{"GAV_DISPLAY", "terminal"}, {"GAV_TERMINAL_GRAPHICS", "sixel"}}));
  session.Answer("\033[16t", kCellSizeReply);
  session.Answer("\033[c", "\033[?62;4c");
  ASSERT_TRUE(session.WaitFor(kSixelStart));
  ASSERT_TRUE(session.WaitFor(kStringTerminator, 5s, session.Output().find(kSixelStart)));
  const std::size_t mark = session.Output().size();
  session.Send("\003");
  ExpectExit(255);
  const std::string after = session.Output().substr(mark);
  EXPECT_NE(after.find(kLeaveAlternateScreen), std::string::npos) << Printable(after);
}

// A window that cannot be had: the terminal is used, and only a window the
// user asked for by name is worth a line on standard error.
TEST_F(DisplayVisit, WindowThatCannotOpenGivesWayToTheTerminal) {
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> environment;
    std::string errors;
  } cases[] = {
      {"NamedBrokenDesktopSaysWhy",
       {{"GAV_DISPLAY", "window"}, {"DISPLAY", ":97"}},
       "gav: GAV_DISPLAY=window: no window can be opened: "},
      {"NamedWithoutDesktopSaysWhy",
       {{"GAV_DISPLAY", "window"}, {"DISPLAY", ""}},
       "gav: GAV_DISPLAY=window: no desktop: DISPLAY and WAYLAND_DISPLAY are unset; using "
       "terminal\n"},
      {"AutoBrokenDesktopIsQuiet", {{"GAV_DISPLAY", "auto"}, {"DISPLAY", ":97"}}, ""},
      {"AutoWithoutDesktopIsQuiet", {{"GAV_DISPLAY", "auto"}, {"DISPLAY", ""}}, ""},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    auto environment = row.environment;
    environment.emplace_back("GAV_TERMINAL_GRAPHICS", "symbols");
    PtyOptions options = Options(environment);
    options.capture_stderr = true;
    PtySession& session = Start(options);
    ASSERT_TRUE(session.WaitFor(kSymbolsStart, 5s)) << Printable(session.Output());
    EXPECT_NE(session.Output().find("\033[?1049h"), std::string::npos);
    session.Send("\033");
    ASSERT_TRUE(session.WaitFor(kMenu));
    session.Send("q");
    ExpectExit(0);
    const std::string& errors = session.Stderr();
    if (row.errors.empty()) {
      EXPECT_EQ(errors, "");
    } else {
      EXPECT_EQ(errors.rfind(row.errors, 0), 0u) << errors;
      EXPECT_NE(errors.find("; using terminal\n"), std::string::npos) << errors;
      EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    }
  }
}

// ------------------------------------------------------------ window

class WindowVisit : public DisplayVisit {
 protected:
  void SetUp() override {
    if (!HaveDesktop()) GTEST_SKIP() << "no desktop";
    DisplayVisit::SetUp();
    // A name of its own, so the window found is this test's.
    picture_ = 'W';
    picture_ += std::to_string(::getpid());
    picture_ += ".PIC";
    fs::copy_file(visit_ / "CHART.PIC", visit_ / picture_);
    title_ = "'^gav - " + picture_ + "$'";
  }
  std::string title_;

  PtySession& StartInWindow() {
    // The terminal stays the console, so the menu is read there.
    PtyOptions options = Options({{"GAV_DISPLAY", "window"}, {"GAV_CONSOLE", "terminal"}});
    return Start(options);
  }

  // The window of the picture, once it is there.
  std::string WindowId() {
    for (int tries = 0; tries < 100; ++tries) {
      std::string id = RunCommand("xdotool search --onlyvisible --name " + title_ + " 2>/dev/null");
      if (!id.empty()) {
        id = id.substr(0, id.find('\n'));
        RunCommand("xdotool windowfocus " + id + " 2>/dev/null");
        return id;
      }
      visit_.Session().Pump(50ms);
    }
    return "";
  }

  // What the window shows, once it matches `page` (or the last look).
  std::string WaitUntilShown(const std::string& id, const MonoImage& page) {
    std::string verdict = "no screenshot";
    for (int tries = 0; tries < 50; ++tries) {
      if (const auto shot = testing::ReadWithImageMagick(Screenshot(id, "shot.png"))) {
        verdict = testing::ShowsPage(*shot, page);
        if (verdict.empty()) return verdict;
      }
      visit_.Session().Pump(100ms);
    }
    return verdict;
  }

  void Resize(const std::string& id, int width, int height) {
    RunCommand("xdotool windowsize " + id + " " + std::to_string(width) + " " +
               std::to_string(height) + " 2>/dev/null");
  }

  // A screenshot of the window, as a PNG file of the visit named `name`.
  std::string Screenshot(const std::string& id, const std::string& name) {
    const std::string path = (visit_ / name).string();
    RunCommand("xwd -silent -id " + id + " 2>/dev/null | convert xwd:- '" + path + "' 2>/dev/null");
    return path;
  }

  void LeaveTheViewingAndQuit(PtySession& session, const std::string& id) {
    Keys(id, "Escape");
    ASSERT_TRUE(session.WaitFor(kMenu)) << Printable(session.Output());
    session.Send("q");
    ExpectExit(0);
  }

  void Keys(const std::string& id, const std::string& keys, int delay_ms = 60) {
    RunCommand("xdotool windowfocus " + id + " key --delay " + std::to_string(delay_ms) + " " +
               keys + " 2>/dev/null");
  }
};

// gavtool's 720 x 540 full view is the window at that size, pixel for pixel:
// both double the scan lines under the centres of their rows.
TEST_F(WindowVisit, FullViewAtItsFirstSizeIsWhatGavtoolExports) {
  const std::string exported = (visit_ / "exported.png").string();
  std::string command = "'";
  command += GAV_BINARY_DIR;
  command += "/tools/gavtool/gavtool' export --view full '" + (visit_ / "CHART.PIC").string() +
             "' '" + exported + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const auto expected = testing::ReadWithImageMagick(exported);
  ASSERT_TRUE(expected.has_value());
  ASSERT_EQ(expected->height, 540);
  PtySession& session = StartInWindow();
  const std::string id = WindowId();
  ASSERT_FALSE(id.empty()) << Printable(session.Output());
  Resize(id, 720, 540);
  std::string verdict = "no screenshot";
  for (int tries = 0; tries < 50 && !verdict.empty(); ++tries) {
    const auto shot = testing::ReadWithImageMagick(Screenshot(id, "first.png"));
    if (shot && shot->width == 720 && shot->height == 540) {
      int differing = 0;
      for (std::size_t i = 0; i < shot->lit.size(); ++i)
        differing += shot->lit[i] != expected->lit[i] ? 1 : 0;
      verdict = differing == 0 ? "" : std::to_string(differing) + " of 388800 pixels differ";
    }
    if (!verdict.empty()) session.Pump(100ms);
  }
  EXPECT_EQ(verdict, "");
  LeaveTheViewingAndQuit(session, id);
}

// A window with fewer pixels than dots on an axis shows the page averaged
// in greys there, dot for dot on an axis with a pixel a dot or more. A
// picture of one grade lights the full view's cells on scan lines 3k and
// 3k + 1 and leaves lines 3k + 2 dark, so the greys follow by hand:
//   400 x 300  1.16 lines a row: row 1 covers 0.84 of lit line 1 and 0.32 of
//              dark line 2 (0.84 / 1.16 of white, 185), row 2 0.68 of line 2
//              and 0.48 of lit line 3 (106), row 4 0.36 of lit line 4 and
//              0.8 of dark line 5 (79); every dot of a lit line is lit (grade 7)
//   700 x 525  1.03 dots a pixel across, lines exact: grade 2 lights the
//              middle dot of each three, so pixel 0 covers 1/36 of lit dot 1
//              (7) and pixel 1 the other 35/36 (241); row 3 shows dark line 2
struct ShrunkWindowCase {
  const char* name;
  std::uint8_t picture_byte;
  int width, height;
  struct Pixel {
    int x, y, grey;
  };
  std::vector<Pixel> pixels;
};

const ShrunkWindowCase kShrunkWindowCases[] = {
    {"BothAxesAveraged",
     0x77,
     400,
     300,
     {{200, 0, 255}, {200, 1, 185}, {200, 2, 106}, {200, 3, 255}, {200, 4, 79}, {0, 1, 185}}},
    {"WidthAveragedLinesDotForDot",
     0x22,
     700,
     525,
     {{0, 0, 7}, {1, 0, 241}, {0, 1, 7}, {1, 2, 241}, {1, 3, 0}, {0, 3, 0}}},
};

class ShrunkWindowTest : public WindowVisit,
                         public ::testing::WithParamInterface<ShrunkWindowCase> {};

TEST_P(ShrunkWindowTest, ShowsThePageAveragedWhereAnAxisShrinks) {
  const ShrunkWindowCase& row = GetParam();
  std::ofstream(visit_ / picture_, std::ios::binary | std::ios::trunc)
      << std::string(32768, static_cast<char>(row.picture_byte));
  PtySession& session = StartInWindow();
  const std::string id = WindowId();
  ASSERT_FALSE(id.empty()) << Printable(session.Output());
  Resize(id, row.width, row.height);
  std::string verdict = "no screenshot";
  for (int tries = 0; tries < 50 && !verdict.empty(); ++tries) {
    const auto shot = testing::ReadGreysWithImageMagick(Screenshot(id, "shrunk.png"));
    if (shot && shot->width == row.width && shot->height == row.height) {
      verdict.clear();
      for (const auto& [x, y, grey] : row.pixels) {
        const int shown = static_cast<int>(std::lround(shot->At(x, y) * 255));
        if (shown != grey) {
          // Appended piece by piece: GCC 12's Release build misreads `"(" + string`.
          verdict += '(';
          verdict += std::to_string(x) + ", " + std::to_string(y) + ") is " +
                     std::to_string(shown) + ", not " + std::to_string(grey) + "; ";
        }
      }
    }
    if (!verdict.empty()) session.Pump(100ms);
  }
  EXPECT_EQ(verdict, "");
  LeaveTheViewingAndQuit(session, id);
}

INSTANTIATE_TEST_SUITE_P(WindowVisit, ShrunkWindowTest, ::testing::ValuesIn(kShrunkWindowCases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST_F(WindowVisit, ShowsThePageAndTheKeypadByItsNumLock) {
  const std::vector<MonoImage> pages = RecordedPages();
  ASSERT_EQ(pages.size(), 3u);
  PtySession& session = StartInWindow();
  const std::string id = WindowId();
  ASSERT_FALSE(id.empty()) << Printable(session.Output());
  EXPECT_EQ(WaitUntilShown(id, pages[0]), "");
  // NumLock on: the pad's 5 is the digit 5, the Center window. (xdotool
  // names a pad key by its NumLock-off symbol; it would add Shift for KP_5.)
  Keys(id, "Num_Lock KP_Begin");
  EXPECT_EQ(WaitUntilShown(id, pages[1]), "");
  // NumLock off: the pad's 7 is Home, the Up-left window.
  Keys(id, "Num_Lock KP_Home");
  EXPECT_EQ(WaitUntilShown(id, pages[2]), "");
  // A wider window keeps the shape: the page in the middle, bars either side.
  RunCommand("xdotool windowsize " + id + " 1000 540 2>/dev/null");
  std::string verdict = "no screenshot";
  for (int tries = 0; tries < 50 && !verdict.empty(); ++tries) {
    const std::string path = (visit_ / "wide.png").string();
    RunCommand("xwd -silent -id " + id + " 2>/dev/null | convert xwd:- '" + path + "' 2>/dev/null");
    if (const auto shot = testing::ReadWithImageMagick(path); shot && shot->width == 1000) {
      verdict = testing::ShowsPage(testing::Crop(*shot, 140, 0, 720, 540), pages[2]);
      for (int y = 0; y < 540 && verdict.empty(); ++y) {
        for (int x : {0, 139, 860, 999}) {
          if (shot->Lit(x, y))
            verdict = "bar lit at " + std::to_string(x) + ", " + std::to_string(y);
        }
      }
    }
    if (!verdict.empty()) session.Pump(100ms);
  }
  EXPECT_EQ(verdict, "");
  // The pad's 5 without NumLock is 4Ch, no viewing key: the viewing ends.
  Keys(id, "KP_Begin");
  ASSERT_TRUE(session.WaitFor(kMenu)) << Printable(session.Output());
  session.Send("q");
  ExpectExit(0);
}

TEST_F(WindowVisit, EscEndsTheViewingAndAKeyTypedAfterItReachesTheMenu) {
  // F1 without a printer sounds the alert, which takes 150 ms of real time in
  // a WAV recording: Esc and Q typed meanwhile are both in the window's queue
  // when the viewing reads Esc, however slowly the desktop delivers them.
  PtySession& session = Start(Options({{"GAV_DISPLAY", "window"},
                                       {"GAV_CONSOLE", "terminal"},
                                       {"GAV_SPEAKER", "wav:" + (visit_ / "alert.wav").string()}}));
  const std::string id = WindowId();
  ASSERT_FALSE(id.empty()) << Printable(session.Output());
  // Q typed into the window after Esc is read by the menu: the program ends.
  Keys(id, "F1 Escape q", 0);
  ASSERT_TRUE(session.WaitFor(kMenu)) << Printable(session.Output());
  ExpectExit(0);
  EXPECT_TRUE(RunCommand("xdotool search --onlyvisible --name " + title_ + " 2>/dev/null").empty());
}

TEST_F(WindowVisit, AutoWithADesktopShowsTheWindowNotTheTerminal) {
  PtySession& session = Start(Options({{"GAV_DISPLAY", "auto"}, {"GAV_CONSOLE", "terminal"}}));
  const std::string id = WindowId();
  ASSERT_FALSE(id.empty()) << Printable(session.Output());
  Keys(id, "Escape");
  ASSERT_TRUE(session.WaitFor(kMenu)) << Printable(session.Output());
  EXPECT_EQ(session.Output().find("\033[?1049h"), std::string::npos);
  session.Send("q");
  ExpectExit(0);
}

// F11 and Alt+Enter are the window's own, as a monitor's button is: the
// window covers the screen and comes back, and gav sees no key (an Enter
// would end the viewing), so a 5 typed next still draws the Center window.
// Full screen needs a window manager: the test has a desktop of its own.
TEST_F(WindowVisit, F11AndAltEnterSwitchFullScreenAndAreNoKeysOfGavs) {
  const std::vector<MonoImage> pages = RecordedPages();
  ASSERT_EQ(pages.size(), 3u);
  const testing::WindowGeometry screen{0, 0, 1024, 768};
  testing::PrivateDesktop desktop(screen.width, screen.height);
  ASSERT_EQ(desktop.Failure(), "");
  PtySession& session = StartInWindow();
  const std::string id = WindowId();
  ASSERT_FALSE(id.empty()) << Printable(session.Output());
  EXPECT_EQ(WaitUntilShown(id, pages[0]), "");
  const std::optional<testing::WindowGeometry> windowed = testing::GeometryOf(id);
  ASSERT_TRUE(windowed.has_value());
  EXPECT_EQ(windowed->width, 720);
  EXPECT_EQ(windowed->height, 540);

  const auto wait_for_geometry = [&](const testing::WindowGeometry& expected) {
    std::optional<testing::WindowGeometry> seen;
    for (int tries = 0; tries < 100; ++tries) {
      seen = testing::GeometryOf(id);
      if (seen == expected) return true;
      session.Pump(50ms);
    }
    ADD_FAILURE() << "the window is at " << (seen ? seen->x : -1) << ", " << (seen ? seen->y : -1)
                  << " size " << (seen ? seen->width : -1) << " x " << (seen ? seen->height : -1);
    return false;
  };
  for (const char* key : {"F11", "alt+Return"}) {
    SCOPED_TRACE(key);
    Keys(id, key);
    EXPECT_TRUE(wait_for_geometry(screen));
    Keys(id, key);
    EXPECT_TRUE(wait_for_geometry(*windowed));
  }
  EXPECT_EQ(WaitUntilShown(id, pages[0]), "");
  Keys(id, "5");
  EXPECT_EQ(WaitUntilShown(id, pages[1]), "");
  Keys(id, "Escape");
  ASSERT_TRUE(session.WaitFor(kMenu)) << Printable(session.Output());
  session.Send("q");
  ExpectExit(0);
}

TEST_F(WindowVisit, CtrlCInTheWindowIsTheBreakRequest) {
  PtySession& session = StartInWindow();
  const std::string id = WindowId();
  ASSERT_FALSE(id.empty()) << Printable(session.Output());
  Keys(id, "ctrl+c");
  ASSERT_TRUE(session.WaitFor("^C\r\n")) << Printable(session.Output());
  ExpectExit(255);
}

}  // namespace
}  // namespace gav
