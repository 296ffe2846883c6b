// The built gav's frames in greys where a user meets them: the symbols
// display in tmux as Debian ships it, captured with capture-pane -e, and in a
// pseudo-terminal whose TERM, COLORTERM and answers decide the colours; a
// sixel frame that shrinks the page; and the settings refused.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/gav_visit.h"
#include "tests/support/grey_frames.h"
#include "tests/support/mono_image.h"
#include "tests/support/pty_session.h"
#include "tests/support/temp_folder.h"
#include "view/area_average.h"

namespace gav {
namespace {

namespace fs = std::filesystem;
using testing::Printable;
using testing::PtyOptions;
using testing::PtySession;
using namespace std::chrono_literals;

constexpr std::string_view kMenu = "Another file / Directory / Quit ";

// The parameters of every SGR sequence in `text`.
std::vector<std::string> ColourSequences(const std::string& text) {
  std::vector<std::string> found;
  const std::regex sgr("\033\\[([0-9;]*)m");
  for (auto match = std::sregex_iterator(text.begin(), text.end(), sgr);
       match != std::sregex_iterator(); ++match) {
    found.push_back((*match)[1]);
  }
  return found;
}

// What sets colours at each depth, as gav writes them or tmux gives them back.
struct DepthMarks {
  std::regex uses;      // some sequence must match
  std::regex excludes;  // no sequence may match
};

DepthMarks Marks(TerminalColors colors) {
  switch (colors) {
    case TerminalColors::kTrueColor:
      return {std::regex("(^|;)[34]8;2;"), std::regex("(^|;)[34]8;5;")};
    case TerminalColors::kColors256:
      return {std::regex("(^|;)[34]8;5;"), std::regex("(^|;)[34]8;2;")};
    case TerminalColors::kColors16:
      return {std::regex("(^|;)(90|100|47)(;|$)"), std::regex("(^|;)[34]8;")};
    case TerminalColors::kMonochrome:
      break;
  }
  return {std::regex("(^|;)97(;|$)"), std::regex("(^|;)([34]8|90|100|47|107)(;|$)")};
}

std::string CheckDepth(const std::string& text, TerminalColors colors) {
  const DepthMarks marks = Marks(colors);
  bool used = false;
  for (const std::string& parameters : ColourSequences(text)) {
    if (std::regex_search(parameters, marks.excludes))
      return "colours of another depth: " + parameters;
    used = used || std::regex_search(parameters, marks.uses);
  }
  return used ? "" : "none of the depth's colours";
}

// Esc ends the viewing, q at the file menu ends gav, with exit code 0.
void EndTheViewingAndQuit(PtySession& session) {
  session.Send("\033");
  ASSERT_TRUE(session.WaitFor(kMenu));
  session.Send("q");
  const auto status = session.WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 0);
}

class FolderWithScene : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(fs::path(GAV_BINARY_DIR) / "HERC.BGI", folder_ / "HERC.BGI");
    fs::copy_file(fs::path(GAV_SOURCE_DIR) / "samples" / "SCENE.PIC", folder_ / "SCENE.PIC");
  }
  testing::TempFolder folder_{"gav-symbols"};
};

// ------------------------------------------------------------ tmux

class TmuxCapture : public FolderWithScene {
 protected:
  void TearDown() override { Tmux("kill-server >/dev/null 2>&1"); }

  std::string Tmux(const std::string& arguments) {
    const auto output = testing::CommandOutput("tmux -f /dev/null -S '" +
                                               (folder_ / "socket").string() + "' " + arguments);
    return output.value_or("");
  }

  // gav started in a detached 100 x 40 tmux window; the pane once it shows the frame.
  std::string CapturedFrame(const std::string& gav_environment) {
    const std::string command = "cd '" + folder_.Path().string() +
                                "' && exec env -u GAV_TERMINAL_GRAPHICS -u GAV_TERMINAL_SYMBOLS "
                                "-u GAV_TERMINAL_COLORS -u COLORTERM -u DISPLAY "
                                "GAV_DISPLAY=terminal GAV_SPEAKER=none " +
                                gav_environment + " '" + testing::GavPath() + "' SCENE.PIC";
    // The server starts from a clean environment, as a login would give it.
    const std::string start = "env -u COLORTERM -u TMUX tmux -f /dev/null -S '" +
                              (folder_ / "socket").string() + "' new-session -d -x 100 -y 40 \"" +
                              command + "\" 2>&1";
    const auto started = testing::CommandOutput(start);
    if (!started || !started->empty()) return "";
    std::string previous;
    for (int tries = 0; tries < 100; ++tries) {
      std::this_thread::sleep_for(100ms);
      const std::string pane = Tmux("capture-pane -e -p -N");
      // Drawn when it holds block symbols and has stopped changing.
      if (pane.find("\xE2\x96") != std::string::npos && pane == previous) return pane;
      previous = pane;
    }
    return previous;
  }
};

struct TmuxCase {
  const char* name;
  std::string environment;
  TerminalColors colors;
  double largest_error;
};

class TmuxDepthTest : public TmuxCapture, public ::testing::WithParamInterface<TmuxCase> {};

TEST_P(TmuxDepthTest, CapturedPaneHoldsTheDepthsColoursAndThePicture) {
  if (!testing::CommandOutput("tmux -V >/dev/null 2>&1")) GTEST_SKIP() << "no tmux";
  const TmuxCase& row = GetParam();
  const std::string pane = CapturedFrame(row.environment);
  ASSERT_FALSE(pane.empty());
  EXPECT_EQ(CheckDepth(pane, row.colors), "") << Printable(pane.substr(0, 300));
  std::string why;
  const auto cells = testing::ReadSymbolFrame(pane, 100, 40, &why);
  ASSERT_TRUE(cells.has_value()) << why;
  if (row.colors == TerminalColors::kMonochrome) return;
  // 100 x 40 cells of the fallback 10 x 20 pixels: 1000 x 750, 37 rows from
  // the second; the rows around stay blank (or empty, as tmux may trim them).
  constexpr int first = 1;
  constexpr int rows = 37;
  testing::Greys frame{100, rows, {}};
  for (int y = first; y < first + rows; ++y) {
    for (int x = 0; x < 100; ++x) frame.value.push_back(cells->At(x, y));
  }
  for (const int y : {0, 38, 39}) {
    for (int x = 0; x < 100; ++x) EXPECT_LE(cells->At(x, y), 0.0) << x << ", " << y;
  }
  const testing::Greys expected =
      testing::GreysOf(AveragePage(testing::SceneFullView(), 100, rows, Growing::kAreaShare));
  EXPECT_LT(testing::MeanDifference(frame, expected), row.largest_error);
}

const TmuxCase kTmuxCases[] = {
    // Debian's tmux sets TERM=tmux-256color.
    {"TmuxTermGives256", "", TerminalColors::kColors256, 0.03},
    {"ColortermTruecolorPassedIn", "COLORTERM=truecolor", TerminalColors::kTrueColor, 0.03},
    {"Forced16", "GAV_TERMINAL_COLORS=16", TerminalColors::kColors16, 0.10},
    {"ScreenTermGives16", "TERM=screen", TerminalColors::kColors16, 0.10},
    {"Forced2", "GAV_TERMINAL_COLORS=2", TerminalColors::kMonochrome, 1.0},
};

INSTANTIATE_TEST_SUITE_P(SymbolsE2e, TmuxDepthTest, ::testing::ValuesIn(kTmuxCases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// ------------------------------------------------------------ pseudo-terminal

struct PtyCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> environment;
  std::string device_attributes;  // the answer to CSI c; empty: none
  TerminalColors colors;
  bool linux_console = false;  // no bright backgrounds, no quadrants
};

class PtyDepthTest : public FolderWithScene, public ::testing::WithParamInterface<PtyCase> {};

TEST_P(PtyDepthTest, FrameInTheColoursTheTerminalHas) {
  const PtyCase& row = GetParam();
  testing::Settings settings = {{"GAV_DISPLAY", "terminal"}};
  settings.insert(settings.end(), row.environment.begin(), row.environment.end());
  PtyOptions options = testing::GavOptions(folder_.Path(), {"SCENE.PIC"}, settings);
  for (const char* name : {"GAV_TERMINAL_GRAPHICS", "GAV_TERMINAL_COLORS", "GAV_TERMINAL_SYMBOLS",
                           "COLORTERM", "TMUX", "TERMINFO", "TERMINFO_DIRS"}) {
    bool set_here = false;
    for (const auto& [variable, value] : row.environment) set_here = set_here || variable == name;
    if (!set_here) options.unset.push_back(name);
  }
  options.columns = 100;
  options.rows = 40;
  PtySession session(options);
  if (!row.device_attributes.empty()) session.Answer("\033[c", row.device_attributes);
  // The frame ends with the colours reset, then the cursor waits for a key.
  ASSERT_TRUE(session.WaitFor("\xE2\x96", 5s)) << Printable(session.Output().substr(0, 300));
  ASSERT_TRUE(session.WaitFor("\033[0m", 5s, session.Output().find("\xE2\x96")));
  const std::string& output = session.Output();
  const std::string frame = output.substr(output.rfind("\033[2J"));
  EXPECT_EQ(CheckDepth(frame, row.colors), "") << Printable(frame.substr(0, 300));
  if (row.linux_console) {
    for (const std::string& parameters : ColourSequences(frame)) {
      EXPECT_FALSE(std::regex_search(parameters, std::regex("(^|;)10[07](;|$)"))) << parameters;
    }
    // U+2596..U+259F, the quadrants: E2 96 96 .. E2 96 9F.
    for (std::size_t at = frame.find("\xE2\x96"); at != std::string::npos;
         at = frame.find("\xE2\x96", at + 1)) {
      const auto last = static_cast<unsigned char>(frame[at + 2]);
      EXPECT_FALSE(last >= 0x96 && last <= 0x9F) << "a quadrant";
    }
  }
  EndTheViewingAndQuit(session);
}

const PtyCase kPtyCases[] = {
    {"Xterm256", {{"TERM", "xterm-256color"}}, "\033[?62;22c", TerminalColors::kColors256},
    {"Colorterm24bit", {{"TERM", "xterm"}, {"COLORTERM", "24bit"}}, "", TerminalColors::kTrueColor},
    {"LinuxConsole", {{"TERM", "linux"}}, "\033[?6c", TerminalColors::kColors16, true},
    // Forced, the console still gets the backgrounds and symbols it can show.
    {"LinuxConsoleForced16",
     {{"TERM", "linux"}, {"GAV_TERMINAL_COLORS", "16"}},
     "",
     TerminalColors::kColors16,
     true},
    {"Vt100AnsweringAnsiColour", {{"TERM", "vt100"}}, "\033[?62;22c", TerminalColors::kColors16},
    {"Vt100Silent", {{"TERM", "vt100"}}, "", TerminalColors::kMonochrome},
    {"OverrideBeatsColorterm",
     {{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}, {"GAV_TERMINAL_COLORS", "16"}},
     "",
     TerminalColors::kColors16},
};

INSTANTIATE_TEST_SUITE_P(SymbolsE2e, PtyDepthTest, ::testing::ValuesIn(kPtyCases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// ------------------------------------------------------------ sixel

// An 80 x 25 terminal of 8 x 16 pixel cells has 640 x 384 above the last row:
// 512 x 384, both axes shrunk, sent in greys and read back as the page averaged.
TEST_F(FolderWithScene, SixelTerminalOfSmallCellsGetsThePageAveraged) {
  PtyOptions options = testing::GavOptions(
      folder_.Path(), {"SCENE.PIC"}, {{"GAV_DISPLAY", "terminal"}, {"TERM", "xterm-256color"}});
  options.unset.insert(options.unset.end(), {"GAV_TERMINAL_GRAPHICS", "TMUX", "COLORTERM"});
  PtySession session(options);
  session.Answer("\033[16t", "\033[6;16;8t");
  session.Answer("\033[c", "\033[?62;4;22c");
  const std::string start = "\033Pq\"1;1;512;384";
  ASSERT_TRUE(session.WaitFor(start, 5s)) << Printable(session.Output().substr(0, 300));
  ASSERT_TRUE(session.WaitFor("\033\\", 5s, session.Output().find(start)));
  const std::string& output = session.Output();
  const std::size_t begin = output.find(start);
  const std::string sixel = output.substr(begin, output.find("\033\\", begin) + 2 - begin);
  const std::string path = folder_ / "frame.six";
  std::ofstream(path, std::ios::binary) << sixel;
  const auto shown = testing::ReadGreysWithImageMagick("sixel:" + path);
  ASSERT_TRUE(shown.has_value());
  const testing::Greys expected =
      testing::GreysOf(AveragePage(testing::SceneFullView(), 512, 384, Growing::kWholeDots));
  EXPECT_LT(testing::MeanDifference(*shown, expected), 0.025);
  EndTheViewingAndQuit(session);
}

// ------------------------------------------------------------ settings

TEST_F(FolderWithScene, BadColoursOrSymbolsEndWithOneLineAndExit64) {
  const struct {
    const char* name;
    const char* variable;
    const char* value;
    std::string line;
  } cases[] = {
      {"Colours", "GAV_TERMINAL_COLORS", "88",
       "gav: GAV_TERMINAL_COLORS=88: expected truecolor, 256, 16 or 2\n"},
      {"Symbols", "GAV_TERMINAL_SYMBOLS", "nosuchclass", "gav: GAV_TERMINAL_SYMBOLS=nosuchclass: "},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    PtyOptions options = testing::GavOptions(
        folder_.Path(), {"SCENE.PIC"}, {{"GAV_DISPLAY", "terminal"}, {row.variable, row.value}});
    options.capture_stderr = true;
    PtySession session(options);
    const auto status = session.WaitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->code, 64);
    const std::string& errors = session.Stderr();
    EXPECT_EQ(errors.rfind(row.line, 0), 0u) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    // Refused before the terminal is touched.
    EXPECT_EQ(session.Output().find("\033[?1049h"), std::string::npos);
  }
}

}  // namespace
}  // namespace gav
