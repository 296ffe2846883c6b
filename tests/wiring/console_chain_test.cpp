// The window console with the console below it standing by, and the report
// shown on the window.
#include "wiring/linux/console_chain.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/display.h"

namespace gav {
namespace {

// A console that logs what it is told, or has no window to show it in.
class LoggingConsole : public Console {
 public:
  // Both consoles of a chain get the same log by reference, so one list shows the order of calls
  // across the two. The log has to outlive them.
  LoggingConsole(std::vector<std::string>& log, std::string name, bool fails)
      : log_(log), name_(std::move(name)), fails_(fails) {}
  void Write(std::string_view text) override { Log("write " + std::string(text)); }
  void NewLine() override { Log("line end"); }
  void CursorBack() override { Log("back"); }
  void ClearScreen() override { Log("clear"); }

 private:
  void Log(const std::string& what) {
    // Thrown before anything is logged, so a window that fails leaves no line behind, and the log
    // then holds just what the lower console took. The text comes back word for word in the
    // report.
    if (fails_) throw DisplayUnavailable{"no window can be opened: no X server"};
    log_.push_back(name_ + " " + what);
  }
  std::vector<std::string>& log_;
  std::string name_;
  bool fails_;
};

class LoggingOutput : public StandardOutput {
 public:
  void Write(std::string_view text) override { written += text; }
  std::string written;
};

struct ChainCase {
  const char* name;
  bool window_fails;
  bool window_named;
  std::vector<std::string> log;
  std::vector<std::string> reports;
  bool window_in_use;
};

class ConsoleChain : public ::testing::TestWithParam<ChainCase> {};

TEST_P(ConsoleChain, WindowOrTheConsoleBelow) {
  const ChainCase& test_case = GetParam();
  std::vector<std::string> log;
  std::vector<std::string> reports;
  // The window comes first, then the console that takes over, then the name the report gives that
  // console. The flag after it says whether the window was asked for by name, which decides if its
  // failure is reported.
  FallbackConsole console(std::make_unique<LoggingConsole>(log, "window", test_case.window_fails),
                          std::make_unique<LoggingConsole>(log, "below", false), "standard error",
                          test_case.window_named,
                          [&reports](std::string_view line) { reports.emplace_back(line); });
  // A failing window is found out by this first call, and the text must still reach the lower
  // console: the log then begins with "below write Another file". The three calls that follow must
  // not add a second report.
  console.Write("Another file");
  console.NewLine();
  console.CursorBack();
  console.ClearScreen();
  EXPECT_EQ(log, test_case.log);
  EXPECT_EQ(reports, test_case.reports);
  EXPECT_EQ(console.WindowInUse(), test_case.window_in_use);
}

// Defined ahead of kChainCases, which copies both lists as it is built: objects in one file are
// initialized in the order they are written.
const std::vector<std::string> kWindowLog = {"window write Another file", "window line end",
                                             "window back", "window clear"};
const std::vector<std::string> kBelowLog = {"below write Another file", "below line end",
                                            "below back", "below clear"};

// The report joins the setting, the thrown text and the name given to the lower console. The last
// two rows differ in window_named alone, so that flag accounts for the report.
const ChainCase kChainCases[] = {
    {"WindowTakesEverything", false, true, kWindowLog, {}, true},
    {"NamedWindowThatCannotOpenSaysWhyOnce",
     true,
     true,
     kBelowLog,
     {"GAV_CONSOLE=window: no window can be opened: no X server; using standard error"},
     false},
    {"ChosenWindowThatCannotOpenIsQuiet", true, false, kBelowLog, {}, false},
};

INSTANTIATE_TEST_SUITE_P(Table, ConsoleChain, ::testing::ValuesIn(kChainCases),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(ReportOnWindow, ShownOnTheWindowWithItsLineEndAndStillOnStandardOutput) {
  for (const bool window_fails : {false, true}) {
    SCOPED_TRACE(window_fails ? "no window" : "window");
    std::vector<std::string> log;
    FallbackConsole console(std::make_unique<LoggingConsole>(log, "window", window_fails),
                            std::make_unique<LoggingConsole>(log, "below", false), "standard error",
                            false, [](std::string_view) {});
    LoggingOutput output;
    ReportOnWindow report(output, console);
    if (window_fails) console.ClearScreen();  // the window is found missing
    // The lower console has logged the clear, so the list is emptied to leave what the report
    // alone causes.
    log.clear();
    report.Write("Runtime error 002 at 0021:0010.\r\n");
    EXPECT_EQ(output.written, "Runtime error 002 at 0021:0010.\r\n");
    if (window_fails) {
      // Standard error has had the console's text; the report is not repeated there.
      EXPECT_TRUE(log.empty());
    } else {
      // One string arrives as two calls: the text without its "\r\n", then a line end. Standard
      // output got the same bytes uncut.
      EXPECT_EQ(log, (std::vector<std::string>{"window write Runtime error 002 at 0021:0010.",
                                               "window line end"}));
    }
  }
}

}  // namespace
}  // namespace gav
