#include "platform/posix/signal_watch.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <initializer_list>

namespace gav {
namespace {

// What the signal handlers reach. The handlers may run at any moment, so the
// state is plain storage written before the handlers that read it are
// installed.
volatile sig_atomic_t break_signalled = 0;
volatile sig_atomic_t continued = 0;
int wake_pipe[2] = {-1, -1};
SignalHooks hooks;

void Wake() {
  if (wake_pipe[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(wake_pipe[1], &byte, 1);
  }
}

void Call(void (*hook)()) {
  if (hook != nullptr) hook();
}

void Install(int signal_number, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  ::sigaction(signal_number, &action, nullptr);
}

// A signal the starting process ignored stays ignored, as a shell expects:
// nohup's SIGHUP, a background job's SIGINT and SIGQUIT.
void InstallUnlessIgnored(int signal_number, void (*handler)(int), int flags) {
  struct sigaction found {};
  if (::sigaction(signal_number, nullptr, &found) == 0 && found.sa_handler == SIG_IGN) return;
  Install(signal_number, handler, flags);
}

void OnBreak(int signal_number) {
  const int saved_errno = errno;
  if (signal_number == SIGHUP) Call(hooks.on_hang_up);
  break_signalled = 1;
  Wake();
  errno = saved_errno;
}

void OnResize(int) {
  const int saved_errno = errno;
  Call(hooks.on_resize);
  Wake();
  errno = saved_errno;
}

void OnStop(int) {
  const int saved_errno = errno;
  Call(hooks.hand_back);
  // Stop as the default action would; execution goes on here after SIGCONT,
  // whose handler takes the devices again.
  Install(SIGTSTP, SIG_DFL, 0);
  sigset_t stop_only;
  sigemptyset(&stop_only);
  sigaddset(&stop_only, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &stop_only, nullptr);
  continued = 0;
  ::raise(SIGTSTP);
  Install(SIGTSTP, OnStop, SA_RESTART);
  // No job-control shell watches a process group that gav leads on its own
  // (xterm -e gav, ssh -t host gav): the kernel drops the stop, and nobody
  // would ever continue it. The devices are taken again at once.
  if (!continued) {
    Call(hooks.take_again);
    Wake();
  }
  errno = saved_errno;
}

void OnContinue(int) {
  const int saved_errno = errno;
  continued = 1;
  Call(hooks.take_again);
  Wake();
  errno = saved_errno;
}

void OnFatal(int signal_number) {
  Call(hooks.hand_back);
  Install(signal_number, SIG_DFL, 0);
  ::raise(signal_number);
}

void HandBackAtExit() {
  Call(hooks.hand_back);
}

}  // namespace

void IgnorePipeSignal() {
  Install(SIGPIPE, SIG_IGN, 0);
}

void WatchSignals(const SignalHooks& given) {
  static std::atomic<bool> installed{false};
  if (installed.exchange(true)) return;
  hooks = given;
  if (::pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) wake_pipe[0] = wake_pipe[1] = -1;
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP})
    InstallUnlessIgnored(signal_number, OnBreak, SA_RESTART);
  Install(SIGWINCH, OnResize, SA_RESTART);
  InstallUnlessIgnored(SIGTSTP, OnStop, SA_RESTART);
  Install(SIGCONT, OnContinue, SA_RESTART);
  InstallUnlessIgnored(SIGQUIT, OnFatal, SA_RESETHAND);
  for (int signal_number : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
    Install(signal_number, OnFatal, SA_RESETHAND);
  IgnorePipeSignal();
  // A mask inherited from the parent would hold the break back for good.
  sigset_t handled;
  sigemptyset(&handled);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGTSTP, SIGCONT, SIGQUIT})
    sigaddset(&handled, signal_number);
  ::sigprocmask(SIG_UNBLOCK, &handled, nullptr);
  std::atexit(HandBackAtExit);
}

bool BreakSignalled() {
  return break_signalled != 0;
}

int SignalWakeDescriptor() {
  return wake_pipe[0];
}

void DrainSignalWake() {
  if (wake_pipe[0] < 0) return;
  char bytes[64];
  while (::read(wake_pipe[0], bytes, sizeof bytes) > 0) {
  }
}

}  // namespace gav
