// The terminal console and keyboard on a real pseudo-terminal: raw mode while
// running, the mode given back on every way out, the break signals, Ctrl-Z,
// resizing, hanging up, queries, and the console's bytes on the wire.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "platform/terminal/terminal.h"
#include "tests/support/pty_session.h"

namespace gav {
namespace {

using testing::IsRawWithSignals;
using testing::Printable;
using testing::PtyOptions;
using testing::PtySession;
using testing::SameMode;
using namespace std::chrono_literals;

const std::string kProbe = std::string(GAV_BINARY_DIR) + "/tests/terminal/terminal_probe";
constexpr std::string_view kLeaveScreen = "\x1b[?25h\x1b[?1049l";
constexpr std::string_view kEnterScreen = "\x1b[?1049h\x1b[?25l";

PtyOptions Probe(std::vector<std::string> arguments, bool job_control = false) {
  PtyOptions options;
  options.argv = {kProbe};
  options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
  options.job_control = job_control;
  return options;
}

TEST(TerminalOnPty, RawWhileRunningAndGivenBackAtTheEnd) {
  PtySession session(Probe({"keys"}));
  ASSERT_TRUE(session.WaitFor("ready\r\n")) << Printable(session.Output());
  EXPECT_FALSE(IsRawWithSignals(session.ModeAtStart()));
  EXPECT_TRUE(IsRawWithSignals(session.ModeNow()));
  session.Send("q");
  const auto status = session.WaitExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->code, 0);
  EXPECT_TRUE(SameMode(session.ModeNow(), session.ModeAtStart()));
}

TEST(TerminalOnPty, KeysArriveAsPcKeyBytes) {
  PtySession session(Probe({"keys"}));
  ASSERT_TRUE(session.WaitFor("ready\r\n"));
  // Up (xterm), F1 (SS3), Del, the pad's 5 as a digit, Backspace, Alt+b.
  session.Send(
      "\x1b[A\x1bOP\x1b[3~5\x7f\x1b"
      "b");
  EXPECT_TRUE(session.WaitFor("[00][48][00][3B][00][53][35][08][00][30]"))
      << Printable(session.Output());
  // A lone Esc is the key Esc once nothing follows it.
  const std::size_t mark = session.Output().size();
  session.Send("\x1b");
  EXPECT_TRUE(session.WaitFor("[1B]", 2s, mark)) << Printable(session.Output());
  session.Send("q");
  ASSERT_TRUE(session.WaitExit());
}

struct BreakCase {
  const char* name;
  const char* typed;  // typed at the terminal, or empty
  int signal_number;  // sent to the program, or 0
  bool shows_break_line;
};

// The break request: "^C" and a line end (unless the terminal is gone), exit
// code 255, and the mode given back. A SIGHUP sent while the terminal is
// still there (kill -HUP) owes it the line like any break; the real hang-up
// is HangingUpEndsAWaitingRead below.
const BreakCase kBreakCases[] = {
    {"CtrlCIsTheBreak", "\x03", 0, true},
    {"TermEndsLikeABreak", "", SIGTERM, true},
    {"InterruptSignalIsTheBreak", "", SIGINT, true},
    {"HangUpSignalWhileTheTerminalStaysIsTheBreak", "", SIGHUP, true},
};

TEST(TerminalOnPty, BreakRequestsEndWith255AndTheModeGivenBack) {
  for (const BreakCase& c : kBreakCases) {
    SCOPED_TRACE(c.name);
    PtySession session(Probe({"keys"}));
    ASSERT_TRUE(session.WaitFor("ready\r\n"));
    const std::size_t mark = session.Output().size();
    if (*c.typed != '\0') session.Send(c.typed);
    if (c.signal_number != 0) session.Signal(c.signal_number);
    const auto status = session.WaitExit();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->code, 255);
    EXPECT_EQ(session.Output().find("^C\r\n", mark) != std::string::npos, c.shows_break_line)
        << Printable(session.Output());
    EXPECT_TRUE(SameMode(session.ModeNow(), session.ModeAtStart()));
  }
}

struct CrashCase {
  const char* name;
  const char* typed;
  int signal_number;  // the signal that must end the program
};

// Quit and crash signals: the screen mode left and the terminal's mode given
// back before the signal's own action ends the program.
const CrashCase kCrashCases[] = {
    {"CtrlBackslashQuits", "\x1c", SIGQUIT},
    {"SegmentationFault", "!", SIGSEGV},
    {"Abort", "@", SIGABRT},
};

TEST(TerminalOnPty, CrashesGiveTheTerminalBack) {
  for (const CrashCase& c : kCrashCases) {
    SCOPED_TRACE(c.name);
    PtySession session(Probe({"keys", "screen"}));
    ASSERT_TRUE(session.WaitFor("ready\r\n"));
    const std::size_t mark = session.Output().size();
    session.Send(c.typed);
    const auto status = session.WaitExit();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->signal, c.signal_number);
    EXPECT_NE(session.Output().find(kLeaveScreen, mark), std::string::npos)
        << Printable(session.Output());
    EXPECT_TRUE(SameMode(session.ModeNow(), session.ModeAtStart()));
  }
}

TEST(TerminalOnPty, ExitWithoutUnwindingGivesTheTerminalBack) {
  PtySession session(Probe({"keys"}));
  ASSERT_TRUE(session.WaitFor("ready\r\n"));
  session.Send("#");
  const auto status = session.WaitExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->code, 7);
  EXPECT_TRUE(SameMode(session.ModeNow(), session.ModeAtStart()));
}

TEST(TerminalOnPty, CtrlZHandsTheTerminalBackAndResumingTakesItAgain) {
  PtySession session(Probe({"keys", "screen"}, /*job_control=*/true));
  ASSERT_TRUE(session.WaitFor("ready\r\n"));
  const std::size_t before_stop = session.Output().size();
  session.Send("\x1a");
  ASSERT_TRUE(session.WaitFor("[stopped]", 5s, before_stop)) << Printable(session.Output());
  // Stopped: the shell gets the terminal as it was found, screen left.
  EXPECT_TRUE(SameMode(session.ModeNow(), session.ModeAtStart()));
  EXPECT_NE(session.Output().find(kLeaveScreen, before_stop), std::string::npos);

  const std::size_t before_resume = session.Output().size();
  session.Send("fg\n");
  ASSERT_TRUE(session.WaitFor("<redraw>", 5s, before_resume)) << Printable(session.Output());
  EXPECT_TRUE(IsRawWithSignals(session.ModeNow()));
  EXPECT_NE(session.Output().find(kEnterScreen, before_resume), std::string::npos);
  // Keys still arrive after the resume.
  session.Send("5");
  EXPECT_TRUE(session.WaitFor("[35]", 5s, before_resume));
  session.Send("q");
  const auto status = session.WaitExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->code, 0);
  EXPECT_TRUE(SameMode(session.ModeNow(), session.ModeAtStart()));
}

TEST(TerminalOnPty, HangUpIgnoredAtStartStaysIgnored) {
  // As under nohup: the user asked for the program to outlive the terminal.
  PtyOptions options = Probe({"keys"});
  options.argv.insert(options.argv.begin(), "/usr/bin/nohup");
  options.capture_stdout = true;
  options.capture_stderr = true;
  PtySession session(options);
  ASSERT_TRUE(session.WaitFor("ready\r\n")) << session.Stderr();
  session.Signal(SIGHUP);
  session.Send("5");
  EXPECT_TRUE(session.WaitFor("[35]")) << Printable(session.Output());
  session.Send("q");
  const auto status = session.WaitExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->code, 0);
}

TEST(TerminalOnPty, ResizeAsksForARedraw) {
  PtySession session(Probe({"keys"}));
  ASSERT_TRUE(session.WaitFor("ready\r\n"));
  session.Resize(132, 43);
  EXPECT_TRUE(session.WaitFor("<redraw>")) << Printable(session.Output());
  session.Send("q");
  ASSERT_TRUE(session.WaitExit());
}

TEST(TerminalOnPty, HangingUpEndsAWaitingRead) {
  PtySession session(Probe({"keys"}));
  ASSERT_TRUE(session.WaitFor("ready\r\n"));
  session.HangUp();
  const auto status = session.WaitExit(5s);
  ASSERT_TRUE(status) << "the program went on waiting for a key";
  EXPECT_EQ(status->code, 255);
}

TEST(TerminalOnPty, QueryCollectsTheReplyAndKeepsKeysTypedMeanwhile) {
  PtySession session(Probe({"query"}));
  ASSERT_TRUE(session.WaitFor("ready\r\n"));
  // The user types a, b and Up while the terminal's answer is on its way.
  session.Answer("\x1b[c", "ab\x1b[A\x1b[?62;4c");
  session.Send("g");
  ASSERT_TRUE(session.WaitFor("replies 1: [?62;4c\r\n")) << Printable(session.Output());
  EXPECT_TRUE(session.WaitFor("[61][62][00][48]")) << Printable(session.Output());
  session.Send("q");
  ASSERT_TRUE(session.WaitExit());
}

TEST(TerminalOnPty, UnansweredQueryEndsAtItsTimeLimit) {
  PtySession session(Probe({"query"}));
  ASSERT_TRUE(session.WaitFor("ready\r\n"));
  session.Send("g");
  ASSERT_TRUE(session.WaitFor("replies 0:\r\n", 6s)) << Printable(session.Output());
  session.Send("q");
  ASSERT_TRUE(session.WaitExit());
}

struct WireCase {
  const char* name;
  std::vector<std::string> arguments;  // for terminal_probe text
  std::string wire;                    // the bytes the terminal receives
};

// The probe's terminal has 25 rows: clearing the screen scrolls what it
// showed into the history, a line feed a row from the bottom row, before the
// cursor goes home.
std::string LineFeeds(int count) {
  std::string feeds;
  for (int row = 0; row < count; ++row) feeds += "\r\n";
  return feeds;
}

const WireCase kWireCases[] = {
    {"LineEndIsCarriageReturnLineFeed", {"6869", "NL"}, "hi\r\n"},
    {"WrapAtColumnEightyOnAWiderTerminal",
     {std::string(162, '7')},  // 81 bytes 77h
     std::string(80, 'w') + "\r\nw"},
    {"EscapeShownNotSent", {"1B5B324A"}, "←[2J"},
    {"ClearScreenHomesAndClears",
     {"61", "CLS", "62"},
     "a\x1b[25;1H" + LineFeeds(25) + "\x1b[H\x1b[2Jb"},
    {"CursorBackWithinTheLineOnly", {"BS", "61", "BS", "BS"}, "a\b"},
};

TEST(TerminalOnPty, ConsoleBytesOnTheWire) {
  for (const WireCase& c : kWireCases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> arguments = {"text"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    PtySession session(Probe(arguments));
    const auto status = session.WaitExit();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->code, 0);
    EXPECT_EQ(Printable(session.Output()), Printable(c.wire));
  }
}

TEST(HeadlessRun, EveryKeyReadIsABreakAndTextGoesToStandardError) {
  PtyOptions options = Probe({"headless"});
  options.capture_stderr = true;
  PtySession session(options);
  const auto status = session.WaitExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->code, 255);
  EXPECT_EQ(session.Stderr(), "headless\n^C\n");
  EXPECT_EQ(session.Output(), "");
}

TEST(HeadlessRun, NoControllingTerminalOpensNone) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::setsid();  // a new session has no controlling terminal
    ::_exit(Terminal::Open() == nullptr ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace gav
