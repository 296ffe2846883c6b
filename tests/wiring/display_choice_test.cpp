// The display choice reads the desktop it is handed, never the environment,
// and says through the notice board what it cannot show.
#include "wiring/linux/display_choice.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "wiring/linux/key_queue.h"
#include "wiring/linux/notice_board.h"

namespace gav {
namespace {

// A build without the window and terminal graphics has no symbols check.
bool BuildHasTheWindow() {
  // Compared with null and never used further. The answer decides whether the window test runs and
  // which notice the last test expects.
  return TerminalSymbolsCheck() != nullptr;
}

TEST(DisplayChoice, WindowIsTheDisplayFromTheDesktopHandedIn) {
  if (!BuildHasTheWindow()) GTEST_SKIP() << "a build without the window";
  // A window named outright wins whatever the desktop or terminal. Left to kAuto, it needs X11 or
  // Wayland and a terminal without images of its own; a video driver named alone does not make a
  // desktop. The terminal and no display, when named, keep the window out even on X11.
  const struct {
    const char* name;
    DisplayKind display;
    Desktop desktop;
    TerminalImages terminal_images;
    bool window;
  } cases[] = {
      {"AutoWithoutDesktop", DisplayKind::kAuto, Desktop{}, TerminalImages::kNone, false},
      {"AutoOnX11", DisplayKind::kAuto, Desktop{.x11 = true}, TerminalImages::kNone, true},
      {"AutoOnWayland", DisplayKind::kAuto, Desktop{.wayland = true}, TerminalImages::kNone, true},
      {"AutoWithADriverNamedButNoDesktop", DisplayKind::kAuto, Desktop{.video_driver_named = true},
       TerminalImages::kNone, false},
      {"AutoOnX11InATerminalWithImages", DisplayKind::kAuto, Desktop{.x11 = true},
       TerminalImages::kOwn, false},
      {"WindowNamedWithoutDesktop", DisplayKind::kWindow, Desktop{}, TerminalImages::kNone, true},
      {"WindowNamedInATerminalWithImages", DisplayKind::kWindow, Desktop{.x11 = true},
       TerminalImages::kOwn, true},
      {"TerminalNamedOnX11", DisplayKind::kTerminal, Desktop{.x11 = true}, TerminalImages::kNone,
       false},
      {"NoneOnX11", DisplayKind::kNone, Desktop{.x11 = true}, TerminalImages::kNone, false},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    Settings settings;
    settings.display = row.display;
    EXPECT_EQ(WindowIsTheDisplay(settings, row.desktop, row.terminal_images), row.window);
  }
}

// The window, once it shows graphics mode, is the whole monitor unless
// GAV_CONSOLE names the terminal.
TEST(DisplayChoice, WindowIsTheConsoleWheneverItIsTheDisplay) {
  // A named console settles the answer in both directions, even a window console while the window
  // is not the display. Only kAuto follows window_is_the_display.
  const struct {
    const char* name;
    ConsoleKind console;
    bool window_is_the_display;
    bool window_console;
  } cases[] = {
      {"AutoWithTheWindow", ConsoleKind::kAuto, true, true},
      {"AutoWithoutTheWindow", ConsoleKind::kAuto, false, false},
      {"TerminalNamedWithTheWindow", ConsoleKind::kTerminal, true, false},
      {"WindowNamedWithoutTheWindow", ConsoleKind::kWindow, false, true},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    Settings settings;
    settings.console = row.console;
    EXPECT_EQ(WindowIsTheConsole(settings, row.window_is_the_display), row.window_console);
  }
}

TEST(DisplayChoice, DesktopReadFromTheEnvironmentItIsGiven) {
  // Null and "" are separate inputs that must give the same result. The driver variable sets its
  // own flag and leaves Present() false, as the row with "offscreen" shows.
  const struct {
    const char* name;
    const char* x11;  // null: unset
    const char* wayland;
    const char* driver;
    bool present;
    bool driver_named;
  } cases[] = {
      {"NothingSet", nullptr, nullptr, nullptr, false, false},
      {"EmptyCountsAsUnset", "", "", "", false, false},
      {"X11", ":0", nullptr, nullptr, true, false},
      {"Wayland", nullptr, "wayland-0", nullptr, true, false},
      {"DriverAlone", nullptr, nullptr, "offscreen", false, true},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    // Stands in for getenv, so the variables of the machine running the test cannot change the
    // result. The return type is written out because the lambda returns both const char* and
    // nullptr, from which none could be deduced.
    const Desktop desktop = ReadDesktop([&row](const char* name) -> const char* {
      const std::string variable = name;
      if (variable == "DISPLAY") return row.x11;
      if (variable == "WAYLAND_DISPLAY") return row.wayland;
      if (variable == "SDL_VIDEODRIVER") return row.driver;
      return nullptr;
    });
    EXPECT_EQ(desktop.Present(), row.present);
    EXPECT_EQ(desktop.video_driver_named, row.driver_named);
  }
}

// Standard error redirected (here a pipe) keeps the notice once; on a
// terminal the board says it again at the end (notice_board_test.cpp).
TEST(DisplayChoice, NamedTerminalWithoutOneIsANoticeOnTheBoard) {
  // The pipe takes the place of standard error. It is non-blocking, so the read loop below ends
  // when the pipe is empty, even if a write end were still open somewhere.
  int pipe_ends[2];
  ASSERT_EQ(::pipe2(pipe_ends, O_NONBLOCK), 0);
  {
    // The inner block destroys the board before the pipe is read, so anything it writes on its way
    // out is counted too. The display and the keyboard are declared later and therefore go first,
    // while the board still exists.
    NoticeBoard notices(pipe_ends[1]);
    KeyQueue keyboard(nullptr);
    Settings settings;
    settings.display = DisplayKind::kTerminal;
    const auto display = ChooseDisplay(settings, Desktop{}, nullptr, keyboard, notices, nullptr);
    // The caller gets a display object even when nothing can be shown; the notice alone tells the
    // difference.
    EXPECT_NE(display, nullptr);
  }
  ::close(pipe_ends[1]);
  std::string written;
  char bytes[256];
  // Takes up to 256 bytes at a time and appends by count, since read adds no ending zero.
  for (ssize_t count; (count = ::read(pipe_ends[0], bytes, sizeof bytes)) > 0;)
    written.append(bytes, static_cast<std::size_t>(count));
  ::close(pipe_ends[0]);
  // Compared as a whole, so a notice said twice fails as surely as one missing.
  const std::string expected =
      BuildHasTheWindow()
          ? "gav: GAV_DISPLAY=terminal: there is no terminal; nothing is shown\n"
          : "gav: this build has no window or terminal graphics; nothing is shown\n";
  EXPECT_EQ(written, expected);
}

}  // namespace
}  // namespace gav
