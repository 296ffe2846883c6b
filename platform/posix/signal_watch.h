// The program's signal watch: one place that decides what each signal does
// to a run, whichever display and console it uses.
//
// WatchSignals installs the process-wide handlers; the first call decides,
// later ones do nothing. A back end that holds a device in a changed mode
// (the terminal) gives its answers as SignalHooks, which the wiring passes in;
// this module knows nothing of terminals itself.
//   SIGINT, SIGTERM, SIGHUP  the break request (BreakSignalled); a self-pipe
//                            wakes a waiting key read. SIGHUP asks
//                            on_hang_up first, so a device that has really
//                            hung up can stop being written to.
//   SIGTSTP                  hand_back, then the program stops; on SIGCONT
//                            take_again. Where the stop cannot happen (a
//                            process group no shell watches) take_again
//                            follows at once.
//   SIGWINCH                 on_resize.
//   SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT
//                            hand_back, then the signal's default action.
//   SIGPIPE                  ignored (IgnorePipeSignal): a write to a reader
//                            that has gone (a FIFO printer, a print server,
//                            a closed pipe) fails with EPIPE and the writer
//                            decides what is lost.
// At exit hand_back runs once more. A signal ignored when the process started
// (nohup, a background job) stays ignored, the crash signals excepted. Every
// watched signal also wakes SignalWakeDescriptor, so a wait that polls it sees
// the hook's effect at once.
//
// The hooks run inside signal handlers: each must be async-signal-safe, and
// each is allowed to be null.
#pragma once

namespace gav {

struct SignalHooks {
  void (*hand_back)() = nullptr;   // give held devices back: stop, crash, quit, exit
  void (*take_again)() = nullptr;  // take them again after a stop
  void (*on_hang_up)() = nullptr;  // SIGHUP has come, before the break request
  void (*on_resize)() = nullptr;   // SIGWINCH
};

// Installs the process-wide signal handlers above, SIGPIPE ignored with them.
void WatchSignals(const SignalHooks& hooks);
// SIGPIPE ignored for the rest of the run, for a program that watches no
// other signal (gavtool sending a job to a print server).
void IgnorePipeSignal();
// True once SIGINT, SIGTERM or SIGHUP has arrived. Nothing clears it: a break
// request ends the program.
bool BreakSignalled();
// Readable whenever a watched signal has arrived since the last
// DrainSignalWake; poll it beside the key sources while waiting. -1 before
// WatchSignals.
int SignalWakeDescriptor();
void DrainSignalWake();

}  // namespace gav
