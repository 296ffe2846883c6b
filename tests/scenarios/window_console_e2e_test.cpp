// The built gav as a launcher or a file manager starts it: a session of its
// own with no controlling terminal, standard input /dev/null, and a desktop
// (Xvfb). The window is then the whole monitor: the pictures in graphics
// mode, the menu, prompts, listing and closing hint in text mode. Keys are
// typed with xdotool; what the window shows is read back with xwd.
//
// The expected pages come from runs with GAV_DISPLAY=record:DIR; the expected
// text screens are drawn here from the glyph table, cell by cell.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/text_mode/text_font.h"
#include "tests/scenarios/close_button.h"
#include "tests/support/file_bytes.h"
#include "tests/support/gav_visit.h"
#include "tests/support/mono_image.h"
#include "tests/support/pty_session.h"
#include "tests/support/temp_folder.h"

namespace gav {
namespace {

namespace fs = std::filesystem;
using testing::MonoImage;
using testing::RunCommand;
using namespace std::chrono_literals;

constexpr std::string_view kMenu = "Another file / Directory / Quit ";
constexpr std::string_view kClosingHint =
    "Remember !   You can get help, if you just type GAV at DOS prompt.";
// The listed folder holds a picture whose name has line-drawing characters
// (C9h CDh BBh on the text screen), so their ninth dot column is checked too.
const std::string kBoxName = "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97.PIC";  // ╔═╗.PIC
const std::string kBoxCells = "\xC9\xCD\xBB.PIC";

// gav started with no terminal: setsid, standard input /dev/null, standard
// output and error into files.
class Launched {
 public:
  Launched(const fs::path& folder, std::vector<std::string> arguments,
           std::vector<std::pair<std::string, std::string>> environment)
      : out_(folder / "stdout.txt"), err_(folder / "stderr.txt") {
    std::vector<std::string> argv{testing::GavPath()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    pid_ = ::fork();
    if (pid_ != 0) return;
    ::setsid();
    const int input = ::open("/dev/null", O_RDONLY);
    const int output = ::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errors = ::open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(input, 0);
    ::dup2(output, 1);
    ::dup2(errors, 2);
    if (::chdir(folder.c_str()) != 0) ::_exit(120);
    for (const char* name : {"GAV_DISPLAY", "GAV_CONSOLE", "GAV_PRINTER", "GAV_PRINTER_STATUS",
                             "GAV_TERMINAL_GRAPHICS", "WAYLAND_DISPLAY"}) {
      ::unsetenv(name);
    }
    ::setenv("GAV_SPEAKER", "none", 1);
    for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> pointers;
    for (std::string& argument : argv) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    ::execv(pointers[0], pointers.data());
    ::_exit(127);
  }
  ~Launched() {
    if (!exit_code_ && pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  Launched(const Launched&) = delete;
  Launched& operator=(const Launched&) = delete;

  pid_t Pid() const { return pid_; }

  // The exit code (128 + N for signal N), or nullopt while it still runs.
  std::optional<int> ExitCode(std::chrono::milliseconds wait = 0ms) {
    const auto end = std::chrono::steady_clock::now() + wait;
    while (!exit_code_) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      } else if (std::chrono::steady_clock::now() >= end) {
        break;
      } else {
        std::this_thread::sleep_for(10ms);
      }
    }
    return exit_code_;
  }

  std::string Stdout() const { return testing::ReadText(out_); }
  std::string Stderr() const { return testing::ReadText(err_); }

 private:
  fs::path out_;
  fs::path err_;
  pid_t pid_ = -1;
  std::optional<int> exit_code_;
};

// The text screen as it should look: rows of code page 437 bytes, the cursor
// underline in its cell's last two dot rows when lit. A cell is 9 x 14 dots;
// the ninth column repeats the eighth for C0h-DFh.
MonoImage TextScreenImage(const std::vector<std::string>& rows, int cursor_row, int cursor_column,
                          bool cursor_lit) {
  constexpr int kColumns = 80;
  constexpr int kRows = 25;
  MonoImage image{kColumns * 9, kRows * 14, {}};
  image.lit.assign(static_cast<std::size_t>(image.width * image.height), 0);
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      std::uint8_t byte = ' ';
      if (row < static_cast<int>(rows.size()) &&
          column < static_cast<int>(rows[static_cast<std::size_t>(row)].size())) {
        byte = static_cast<std::uint8_t>(
            rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]);
      }
      for (int dot_row = 0; dot_row < 14; ++dot_row) {
        const std::uint8_t glyph = kTextFont[byte][static_cast<std::size_t>(dot_row)];
        const bool underline =
            cursor_lit && row == cursor_row && column == cursor_column && dot_row >= 12;
        for (int dot = 0; dot < 9; ++dot) {
          bool lit = dot < 8 ? ((glyph >> (7 - dot)) & 1) != 0
                             : (byte >= 0xC0 && byte <= 0xDF && (glyph & 1) != 0);
          lit = lit || underline;
          image.lit[static_cast<std::size_t>((row * 14 + dot_row) * image.width + column * 9 +
                                             dot)] = lit ? 1 : 0;
        }
      }
    }
  }
  return image;
}

class WindowConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') GTEST_SKIP() << "no desktop";
    fs::copy_file(fs::path(GAV_BINARY_DIR) / "HERC.BGI", folder_ / "HERC.BGI");
    for (const char* picture : {"SCENE.PIC", "CHART.PIC"}) {
      fs::copy_file(fs::path(GAV_SOURCE_DIR) / "samples" / picture, folder_ / picture);
    }
    fs::create_directory(folder_ / "pics");
    fs::copy_file(fs::path(GAV_SOURCE_DIR) / "samples" / "RAMP.PIC", folder_ / "pics" / "RAMP.PIC");
    fs::copy_file(fs::path(GAV_SOURCE_DIR) / "samples" / "CHART.PIC", folder_ / "pics" / kBoxName);
  }
  void TearDown() override { gav_.reset(); }

  // The full view of `picture` as a record display run presents it.
  MonoImage RecordedPage(const std::string& picture) {
    const fs::path frames = folder_ / ("frames-" + std::to_string(recordings_++));
    Launched run(folder_.Path(), {picture}, {{"GAV_DISPLAY", "record:" + frames.string()}});
    // No key can be typed: the first key read is a break.
    EXPECT_EQ(run.ExitCode(10s), 255);
    const auto page = testing::ReadPbm(testing::FramePath(frames, 1).string());
    EXPECT_TRUE(page.has_value()) << picture;
    return page.value_or(MonoImage{});
  }

  Launched& Start(std::vector<std::string> arguments,
                  std::vector<std::pair<std::string, std::string>> environment = {}) {
    gav_.emplace(folder_.Path(), std::move(arguments), std::move(environment));
    return *gav_;
  }

  // gav on a terminal of the test's with CHART.PIC, the display and the
  // console its own choices.
  testing::PtyOptions ChoosingInATerminal() {
    testing::PtyOptions options;
    options.argv = {testing::GavPath(), "CHART.PIC"};
    options.environment = {{"GAV_SPEAKER", "none"}};
    options.unset = {"GAV_DISPLAY",        "GAV_CONSOLE",           "GAV_PRINTER",
                     "GAV_PRINTER_STATUS", "GAV_TERMINAL_GRAPHICS", "TMUX"};
    options.working_directory = folder_.Path().string();
    return options;
  }

  // gav's window, once it is there.
  std::string WindowId() {
    return WindowIdOf(gav_->Pid(), [this] { return gav_->ExitCode().has_value(); });
  }
  template <typename Ended>
  static std::string WindowIdOf(pid_t pid, Ended ended) {
    for (int tries = 0; tries < 200; ++tries) {
      std::string id =
          RunCommand("xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null");
      if (!id.empty()) return id.substr(0, id.find('\n'));
      if (ended()) return "";
      std::this_thread::sleep_for(50ms);
    }
    return "";
  }

  std::string Title(const std::string& id) {
    std::string title = RunCommand("xdotool getwindowname " + id + " 2>/dev/null");
    if (!title.empty() && title.back() == '\n') title.pop_back();
    return title;
  }

  std::optional<MonoImage> Screenshot(const std::string& id) {
    const std::string path = (folder_ / "shot.png").string();
    RunCommand("xwd -silent -id " + id + " 2>/dev/null | convert xwd:- '" + path + "' 2>/dev/null");
    return testing::ReadWithImageMagick(path);
  }

  // Waits until the window shows one of `images` (each a page or a text
  // screen); the verdict of the last look otherwise.
  std::string WaitUntilShown(const std::string& id, const std::vector<MonoImage>& images) {
    std::string verdict = "no screenshot";
    for (int tries = 0; tries < 60; ++tries) {
      if (const auto shot = Screenshot(id)) {
        for (const MonoImage& image : images) {
          verdict = testing::ShowsPage(*shot, image);
          if (verdict.empty()) return verdict;
        }
      }
      std::this_thread::sleep_for(100ms);
    }
    return verdict;
  }

  // The text screen with the cursor at either phase of its blink.
  std::string WaitForText(const std::string& id, const std::vector<std::string>& rows,
                          int cursor_row, int cursor_column) {
    return WaitUntilShown(id, {TextScreenImage(rows, cursor_row, cursor_column, true),
                               TextScreenImage(rows, cursor_row, cursor_column, false)});
  }

  // The listing of `folder`: its names in the order the directory gives them,
  // each right-aligned in 16 cells (the box name's three characters fill one
  // cell each).
  static std::string ListingFields(const fs::path& folder) {
    std::string fields;
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      const std::string shown = name == kBoxName ? kBoxCells : name;
      fields += std::string(16 - shown.size(), ' ') + shown;
    }
    return fields;
  }

  void Keys(const std::string& id, const std::string& keys) {
    RunCommand("xdotool windowfocus " + id + " 2>/dev/null; xdotool key --delay 40 " + keys +
               " 2>/dev/null");
  }

  void Type(const std::string& id, const std::string& text) {
    RunCommand("xdotool windowfocus " + id + " 2>/dev/null; xdotool type --delay 40 '" + text +
               "' 2>/dev/null");
  }

  // Still waiting at the last text screen, then any key ends the run.
  void ExpectHeldThenExit(const std::string& id, int code) {
    EXPECT_FALSE(gav_->ExitCode(500ms).has_value()) << "ended without waiting for a key";
    Keys(id, "space");
    EXPECT_EQ(gav_->ExitCode(10s), code);
  }

  testing::TempFolder folder_{"gav-window-console"};
  std::optional<Launched> gav_;
  int recordings_ = 0;
};

TEST_F(WindowConsole, AnotherFileTypedInTheWindowIsShownThere) {
  const MonoImage scene = RecordedPage("SCENE.PIC");
  const MonoImage chart = RecordedPage("CHART.PIC");
  ASSERT_FALSE(scene.lit.empty());
  ASSERT_FALSE(chart.lit.empty());
  Launched& gav = Start({"SCENE.PIC"});
  const std::string id = WindowId();
  ASSERT_FALSE(id.empty()) << gav.Stderr();
  EXPECT_EQ(WaitUntilShown(id, {scene}), "");
  EXPECT_EQ(Title(id), "gav - SCENE.PIC");

  // Esc: text mode, the menu line on a clear screen, the title "gav".
  Keys(id, "Escape");
  EXPECT_EQ(WaitForText(id, {std::string(kMenu)}, 0, 32), "");
  EXPECT_EQ(Title(id), "gav");
  // A, then a name with a slip that Backspace erases.
  Keys(id, "a");
  Type(id, "CHARTX");
  Keys(id, "BackSpace");
  EXPECT_EQ(WaitForText(id, {std::string(kMenu), "File name : CHART"}, 1, 17), "");
  Type(id, ".PIC");
  Keys(id, "Return");
  EXPECT_EQ(WaitUntilShown(id, {chart}), "");
  EXPECT_EQ(Title(id), "gav - CHART.PIC");

  // Esc, Q: both viewings ended by their first key, so the closing hint;
  // the screen stays until a key, then exit 0.
  Keys(id, "Escape q");
  EXPECT_EQ(WaitForText(id, {std::string(kMenu), std::string(kClosingHint)}, 2, 0), "");
  ExpectHeldThenExit(id, 0);
  EXPECT_EQ(gav.Stdout(), "");
  EXPECT_EQ(gav.Stderr(), "");
}

// Keys outside ASCII reach gav from the window as UTF-8, as from a terminal:
// a name typed there opens the file of that name. The text mode shows é as
// its code page 437 glyph (82h) in one cell and 画, which the page lacks, as
// '?' in the first of its two cells; Backspace takes a 画 off whole.
// (xdotool may lose a character outside its keymap that is the first it
// types in a call, so the menu's A leads the name in one call.)
TEST_F(WindowConsole, NameOutsideAsciiTypedInTheWindowOpensThatFile) {
  const std::string name = "\xC3\xA9\xE7\x94\xBB.PIC";  // é画.PIC
  fs::copy_file(fs::path(GAV_SOURCE_DIR) / "samples" / "CHART.PIC", folder_ / name);
  const MonoImage chart = RecordedPage("CHART.PIC");
  ASSERT_FALSE(chart.lit.empty());
  Launched& gav = Start({"SCENE.PIC"});
  const std::string id = WindowId();
  ASSERT_FALSE(id.empty()) << gav.Stderr();
  Keys(id, "Escape");
  Type(id, "a\xC3\xA9\xE7\x94\xBB\xE7\x94\xBB");  // A, then é画画
  EXPECT_EQ(WaitForText(id, {std::string(kMenu), "File name : \x82? ? "}, 1, 17), "");
  Keys(id, "BackSpace");
  EXPECT_EQ(WaitForText(id, {std::string(kMenu), "File name : \x82? "}, 1, 15), "");
  Type(id, ".PIC");
  EXPECT_EQ(WaitForText(id, {std::string(kMenu), "File name : \x82? .PIC"}, 1, 19), "");
  Keys(id, "Return");
  EXPECT_EQ(WaitUntilShown(id, {chart}), "");
  EXPECT_EQ(Title(id), "gav - " + name);
  Keys(id, "Escape q");
  EXPECT_EQ(WaitForText(id, {std::string(kMenu), std::string(kClosingHint)}, 2, 0), "");
  ExpectHeldThenExit(id, 0);
  EXPECT_EQ(gav.Stderr(), "");
}

TEST_F(WindowConsole, DirectoryListingInTheWindowAndASelectionTypedThere) {
  const MonoImage ramp = RecordedPage("pics/RAMP.PIC");
  ASSERT_FALSE(ramp.lit.empty());
  Launched& gav = Start({"CHART.PIC"}, {{"GAV_DISPLAY", "window"}});
  const std::string id = WindowId();
  ASSERT_FALSE(id.empty()) << gav.Stderr();
  Keys(id, "Escape d");
  Type(id, "pics");
  Keys(id, "Return");
  const std::string fields = ListingFields(folder_ / "pics");
  const std::vector<std::string> listing = {std::string(kMenu), "Picture file drive or path : pics",
                                            "", fields, "Select one : "};
  EXPECT_EQ(WaitForText(id, listing, 4, 13), "");

  Type(id, "RAMP.PIC");
  Keys(id, "Return");
  EXPECT_EQ(WaitUntilShown(id, {ramp}), "");
  // The file menu's backslash between the folder and the name shows as a slash.
  EXPECT_EQ(Title(id), "gav - pics/RAMP.PIC");
  Keys(id, "Escape q");
  ExpectHeldThenExit(id, 0);
}

// A file manager starts gav in a folder of its own (here the fixture's, with
// SCENE.PIC and CHART.PIC) and hands it the picture's whole path: gav works
// in the picture's folder, as if started there.
TEST_F(WindowConsole, StartedWithAPictureInAFolderGavWorksInThatFolder) {
  fs::copy_file(fs::path(GAV_SOURCE_DIR) / "samples" / "CHART.PIC", folder_ / "pics" / "SIDE.PIC");
  const MonoImage ramp = RecordedPage("pics/RAMP.PIC");
  const MonoImage chart = RecordedPage("CHART.PIC");
  ASSERT_FALSE(ramp.lit.empty());
  ASSERT_FALSE(chart.lit.empty());
  Launched& gav = Start({(folder_ / "pics" / "RAMP.PIC").string()});
  const std::string id = WindowId();
  ASSERT_FALSE(id.empty()) << gav.Stderr();
  EXPECT_EQ(WaitUntilShown(id, {ramp}), "");
  EXPECT_EQ(Title(id), "gav - RAMP.PIC");

  // D with an empty answer lists the current directory: the picture's.
  Keys(id, "Escape d Return");
  const std::string fields = ListingFields(folder_ / "pics");
  EXPECT_EQ(
      WaitForText(
          id, {std::string(kMenu), "Picture file drive or path : ", "", fields, "Select one : "}, 4,
          13),
      "");
  Type(id, "RAMP.PIC");
  Keys(id, "Return");
  EXPECT_EQ(WaitUntilShown(id, {ramp}), "");

  // A with a bare name finds the picture beside the first one.
  Keys(id, "Escape a");
  Type(id, "SIDE.PIC");
  Keys(id, "Return");
  EXPECT_EQ(WaitUntilShown(id, {chart}), "");
  EXPECT_EQ(Title(id), "gav - SIDE.PIC");
  Keys(id, "Escape q");
  EXPECT_EQ(WaitForText(id, {std::string(kMenu), std::string(kClosingHint)}, 2, 0), "");
  ExpectHeldThenExit(id, 0);
  EXPECT_EQ(gav.Stdout(), "");
}

// A path that names no picture moves nothing: the report is the path's own.
TEST_F(WindowConsole, StartedWithAPathThatCannotBeOpenedTheReportIsThePaths) {
  std::ofstream(folder_ / "pics" / "SHORT.PIC") << std::string(1000, 'x');
  const struct {
    const char* name;
    std::string path;
    std::string report;
    int exit_code;
  } cases[] = {
      {"MissingPictureInAFolderThatIsThere", (folder_ / "pics" / "MISSING.PIC").string(),
       "Runtime error 002 at 0021:0010.\r\n", 2},
      {"MissingFolder", (folder_ / "absent" / "RAMP.PIC").string(),
       "Runtime error 003 at 0021:0010.\r\n", 3},
      {"FolderInsteadOfAPicture", (folder_ / "pics").string(),
       "Runtime error 005 at 0021:0010.\r\n", 5},
      {"PictureUsedAsAFolder", (folder_ / "pics" / "RAMP.PIC" / "X.PIC").string(),
       "Runtime error 003 at 0021:0010.\r\n", 3},
      // It is opened, from its own folder, and is too short.
      {"ShortPicture", (folder_ / "pics" / "SHORT.PIC").string(),
       "Runtime error 100 at 0021:0020.\r\n", 100},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    Launched& gav = Start({row.path}, {{"GAV_DISPLAY", "none"}});
    EXPECT_EQ(gav.ExitCode(10s), row.exit_code);
    EXPECT_EQ(gav.Stdout(), row.report);
    EXPECT_EQ(gav.Stderr(), "");
  }
}

// The folders the settings name stay where gav was started.
TEST_F(WindowConsole, StartedWithAPictureInAFolderTheSettingsKeepTheirFolders) {
  Launched& gav =
      Start({(folder_ / "pics" / "RAMP.PIC").string()}, {{"GAV_DISPLAY", "record:frames-here"}});
  EXPECT_EQ(gav.ExitCode(10s), 255);  // no key can be typed: the first read is a break
  EXPECT_TRUE(testing::ReadPbm(testing::FramePath(folder_ / "frames-here", 1).string()));
  EXPECT_FALSE(fs::exists(folder_ / "pics" / "frames-here"));
}

TEST_F(WindowConsole, CursorBlinksAboutTwiceASecond) {
  Launched& gav = Start({"CHART.PIC"});
  const std::string id = WindowId();
  ASSERT_FALSE(id.empty()) << gav.Stderr();
  Keys(id, "Escape");
  const MonoImage lit = TextScreenImage({std::string(kMenu)}, 0, 32, true);
  const MonoImage dark = TextScreenImage({std::string(kMenu)}, 0, 32, false);
  ASSERT_EQ(WaitUntilShown(id, {lit, dark}), "");
  // Both phases are seen by turns; the changes come no faster than one each
  // 267 ms (slow screenshots may miss some, never add any).
  bool was_lit = false;
  int looks = 0;
  int changes = 0;
  const auto start = std::chrono::steady_clock::now();
  while (changes < 4 && std::chrono::steady_clock::now() - start < 8s) {
    const auto shot = Screenshot(id);
    if (!shot) continue;
    const bool is_lit = testing::ShowsPage(*shot, lit).empty();
    ASSERT_TRUE(is_lit || testing::ShowsPage(*shot, dark).empty());
    if (looks++ > 0 && is_lit != was_lit) ++changes;
    was_lit = is_lit;
  }
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_GE(changes, 4);
  EXPECT_LE(changes, elapsed / 267ms + 1);
  Keys(id, "q");
  ExpectHeldThenExit(id, 0);
}

TEST_F(WindowConsole, ReportAndHelpStayOnTheScreenUntilAKey) {
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    std::string first_row;
    int exit_code;
    std::string standard_output;
  } cases[] = {
      {"RuntimeErrorReport",
       {"MISSING.PIC"},
       "Runtime error 002 at 0021:0010.",
       2,
       "Runtime error 002 at 0021:0010.\r\n"},
      {"HelpText", {}, "", 0, ""},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    Launched& gav = Start(row.arguments);
    const std::string id = WindowId();
    ASSERT_FALSE(id.empty()) << gav.Stderr();
    EXPECT_EQ(Title(id), "gav");
    if (!row.first_row.empty()) {
      EXPECT_EQ(WaitForText(id, {row.first_row}, 1, 0), "");
    }
    ExpectHeldThenExit(id, row.exit_code);
    EXPECT_EQ(gav.Stdout(), row.standard_output);
  }
}

TEST_F(WindowConsole, CloseButtonIsABreakInEitherMode) {
  const struct {
    const char* name;
    const char* keys;  // before the close button
  } cases[] = {{"TextMode", "Escape"}, {"GraphicsMode", ""}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    Launched& gav = Start({"CHART.PIC"});
    const std::string id = WindowId();
    ASSERT_FALSE(id.empty()) << gav.Stderr();
    if (*row.keys != '\0') {
      Keys(id, row.keys);
      ASSERT_EQ(WaitForText(id, {std::string(kMenu)}, 0, 32), "");
    }
    ASSERT_TRUE(testing::PressCloseButton(std::stoul(id)));
    EXPECT_EQ(gav.ExitCode(5s), 255);
    EXPECT_NE(::kill(gav.Pid(), 0), 0);  // reaped: no process left
    EXPECT_EQ(RunCommand("xdotool search --onlyvisible --pid " + std::to_string(gav.Pid()) +
                         " 2>/dev/null"),
              "");
  }
}

TEST_F(WindowConsole, CtrlCAtTheMenuIsABreak) {
  Launched& gav = Start({"CHART.PIC"});
  const std::string id = WindowId();
  ASSERT_FALSE(id.empty()) << gav.Stderr();
  Keys(id, "Escape");
  ASSERT_EQ(WaitForText(id, {std::string(kMenu)}, 0, 32), "");
  Keys(id, "ctrl+c");
  EXPECT_EQ(gav.ExitCode(5s), 255);
}

// Named, the window is the console beside a terminal too: the text goes to
// the window, none to the terminal, and keys come from both.
TEST_F(WindowConsole, NamedWindowConsoleBesideATerminal) {
  testing::PtyOptions options;
  options.argv = {testing::GavPath(), "CHART.PIC"};
  options.environment = {{"GAV_SPEAKER", "none"}, {"GAV_CONSOLE", "window"}};
  options.unset = {"GAV_DISPLAY", "GAV_PRINTER", "GAV_PRINTER_STATUS", "GAV_TERMINAL_GRAPHICS"};
  options.working_directory = folder_.Path().string();
  testing::PtySession session(options);
  const std::string id = WindowIdOf(session.Pid(), [] { return false; });
  ASSERT_FALSE(id.empty()) << testing::Printable(session.Output());
  Keys(id, "Escape");
  EXPECT_EQ(WaitForText(id, {std::string(kMenu)}, 0, 32), "");
  session.Send("q");  // the terminal's key answers the menu in the window
  EXPECT_EQ(WaitForText(id, {std::string(kMenu), std::string(kClosingHint)}, 2, 0), "");
  session.Send(" ");
  const auto status = session.WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 0);
  EXPECT_EQ(session.Output().find(kMenu), std::string::npos)
      << testing::Printable(session.Output());
  EXPECT_TRUE(testing::SameMode(session.ModeNow(), session.ModeAtStart()));
}

// Chosen by itself beside a terminal with no images of its own, the window
// is the whole monitor for the run: the menu is in the window, none of it on
// the terminal, and the one window stays from the first viewing to the end.
TEST_F(WindowConsole, WindowBesideAPlainTerminalIsTheWholeMonitor) {
  testing::PtySession session(ChoosingInATerminal());
  session.Answer("\033[c", "\033[?62;22c");
  const std::string id = WindowIdOf(session.Pid(), [] { return false; });
  ASSERT_FALSE(id.empty()) << testing::Printable(session.Output());
  Keys(id, "Escape");
  EXPECT_EQ(WaitForText(id, {std::string(kMenu)}, 0, 32), "");
  EXPECT_EQ(WindowIdOf(session.Pid(), [] { return false; }), id);
  Keys(id, "q");
  EXPECT_EQ(WaitForText(id, {std::string(kMenu), std::string(kClosingHint)}, 2, 0), "");
  Keys(id, "space");
  const auto status = session.WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 0);
  EXPECT_EQ(session.Output().find(kMenu), std::string::npos)
      << testing::Printable(session.Output());
  EXPECT_EQ(session.Output().find("\033[?1049h"), std::string::npos);
}

// A terminal that answers with sixel graphics is the display when gav runs
// in it, desktop or not: no window opens and the frame comes to the terminal.
TEST_F(WindowConsole, SixelTerminalIsTheDisplayBesideADesktop) {
  testing::PtySession session(ChoosingInATerminal());
  session.Answer("\033[16t", "\033[6;20;10t");
  session.Answer("\033[c", "\033[?62;4;22c");
  ASSERT_TRUE(session.WaitFor("\033Pq\"1;1;")) << testing::Printable(session.Output());
  session.Pump(500ms);
  EXPECT_EQ(RunCommand("xdotool search --onlyvisible --pid " + std::to_string(session.Pid()) +
                       " 2>/dev/null"),
            "");
  session.Send("\033");
  ASSERT_TRUE(session.WaitFor(kMenu)) << testing::Printable(session.Output());
  session.Send("q");
  const auto status = session.WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 0);
  EXPECT_TRUE(testing::SameMode(session.ModeNow(), session.ModeAtStart()));
}

TEST_F(WindowConsole, ConsoleWindowNeedsTheWindowDisplay) {
  Launched& gav = Start({"CHART.PIC"}, {{"GAV_CONSOLE", "window"}, {"GAV_DISPLAY", "none"}});
  EXPECT_EQ(gav.ExitCode(5s), 64);
  const std::string errors = gav.Stderr();
  EXPECT_EQ(errors.rfind("gav: GAV_CONSOLE=window: ", 0), 0u) << errors;
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
}

TEST_F(WindowConsole, ConsoleTerminalWithoutATerminalKeepsStandardError) {
  Launched& gav = Start({"CHART.PIC"}, {{"GAV_CONSOLE", "terminal"}});
  const std::string id = WindowId();
  ASSERT_FALSE(id.empty()) << gav.Stderr();
  // Esc closes the window; the menu goes to standard error, and its key read
  // finds nothing that can type.
  Keys(id, "Escape");
  EXPECT_EQ(gav.ExitCode(10s), 255);
  EXPECT_EQ(gav.Stderr(), std::string(kMenu) + "^C\n");
}

}  // namespace
}  // namespace gav
