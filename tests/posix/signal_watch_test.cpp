// The signal watch with hooks that tell what they were asked: each scenario
// runs in a child process of its own (the watch is installed once a process,
// and a break request is never cleared), which ends with the exit code or the
// signal the scenario expects and says on standard error what it saw.
#include "platform/posix/signal_watch.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace gav {
namespace {

void Say(std::string_view text) {
  [[maybe_unused]] const ssize_t ignored = ::write(2, text.data(), text.size());
}

void SayHandBack() {
  Say("<hand back>");
}
void SayTakeAgain() {
  Say("<take again>");
}
void SayHangUp() {
  Say("<hang-up>");
}
void SayResize() {
  Say("<resize>");
}

constexpr SignalHooks kSayingHooks{SayHandBack, SayTakeAgain, SayHangUp, SayResize};

bool WakeReadable() {
  pollfd wake{SignalWakeDescriptor(), POLLIN, 0};
  return ::poll(&wake, 1, 0) == 1 && (wake.revents & POLLIN) != 0;
}

// Ends the child at once (no exit handlers, so no hand back): 0 when every
// check held, else the number of the first that failed.
[[noreturn]] void Check(std::initializer_list<bool> checks) {
  int number = 1;
  for (const bool held : checks) {
    if (!held) std::_Exit(number);
    ++number;
  }
  std::_Exit(0);
}

struct BreakCase {
  const char* name;
  int signal_number;
  const char* said;  // what the hooks say, in order
};

class BreakSignal : public ::testing::TestWithParam<BreakCase> {};

TEST_P(BreakSignal, IsTheBreakRequestAndWakesTheWait) {
  const BreakCase& row = GetParam();
  EXPECT_EXIT(
      {
        WatchSignals(kSayingHooks);
        const bool quiet_before = !BreakSignalled() && !WakeReadable();
        ::raise(row.signal_number);
        const bool woken = WakeReadable();
        DrainSignalWake();
        Say("<end>");
        Check({quiet_before, BreakSignalled(), woken, !WakeReadable()});
      },
      ::testing::ExitedWithCode(0), std::string("^") + row.said + "<end>$");
}

constexpr BreakCase kBreakCases[] = {
    {"Interrupt", SIGINT, ""},
    {"Terminate", SIGTERM, ""},
    // The terminal is asked whether it has really hung up before the break.
    {"HangUp", SIGHUP, "<hang-up>"},
};

INSTANTIATE_TEST_SUITE_P(Signals, BreakSignal, ::testing::ValuesIn(kBreakCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(SignalWatch, ResizeAsksForARedrawAndIsNoBreak) {
  EXPECT_EXIT(
      {
        WatchSignals(kSayingHooks);
        ::raise(SIGWINCH);
        Check({!BreakSignalled(), WakeReadable()});
      },
      ::testing::ExitedWithCode(0), "^<resize>");
}

TEST(SignalWatch, ABreakSignalIgnoredAtTheStartStaysIgnored) {
  EXPECT_EXIT(
      {
        ::signal(SIGHUP, SIG_IGN);
        WatchSignals(kSayingHooks);
        ::raise(SIGHUP);
        Check({!BreakSignalled()});
      },
      ::testing::ExitedWithCode(0), "^$");
}

TEST(SignalWatch, TheFirstCallDecides) {
  EXPECT_EXIT(
      {
        WatchSignals(kSayingHooks);
        WatchSignals(SignalHooks{});
        ::raise(SIGWINCH);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "^<resize>$");
}

TEST(SignalWatch, AWriteToAGoneReaderIsEpipeNotTheEnd) {
  EXPECT_EXIT(
      {
        WatchSignals(kSayingHooks);
        int ends[2];
        if (::pipe(ends) != 0) std::_Exit(10);
        ::close(ends[0]);
        const char byte = 'x';
        const bool failed = ::write(ends[1], &byte, 1) < 0 && errno == EPIPE;
        Check({failed});
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(SignalWatch, IgnorePipeSignalAloneWatchesNothingElse) {
  EXPECT_EXIT(
      {
        IgnorePipeSignal();
        int ends[2];
        if (::pipe(ends) != 0) std::_Exit(10);
        ::close(ends[0]);
        const char byte = 'x';
        const bool failed = ::write(ends[1], &byte, 1) < 0 && errno == EPIPE;
        if (!failed) std::_Exit(11);
        ::raise(SIGINT);  // the default action: the end
        std::_Exit(12);
      },
      ::testing::KilledBySignal(SIGINT), "");
}

TEST(SignalWatch, ACrashHandsBackThenEndsByItsSignal) {
  EXPECT_EXIT(
      {
        WatchSignals(kSayingHooks);
        std::abort();
      },
      ::testing::KilledBySignal(SIGABRT), "^<hand back>$");
}

TEST(SignalWatch, QuitHandsBackThenEndsByItsSignal) {
  EXPECT_EXIT(
      {
        WatchSignals(kSayingHooks);
        ::raise(SIGQUIT);
        std::_Exit(12);
      },
      ::testing::KilledBySignal(SIGQUIT), "^<hand back>$");
}

TEST(SignalWatch, ExitHandsBack) {
  EXPECT_EXIT(
      {
        WatchSignals(kSayingHooks);
        std::exit(3);
      },
      ::testing::ExitedWithCode(3), "^<hand back>$");
}

}  // namespace
}  // namespace gav
