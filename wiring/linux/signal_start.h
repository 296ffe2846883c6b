// Starts the signal watch (platform/posix/signal_watch.h) with the terminal's
// answers, for every run: in the terminal, in the window and headless alike,
// SIGINT, SIGTERM and SIGHUP are the break request, and a terminal that is
// open is given back on a stop, a crash and at exit. The terminal's answers do
// nothing while no terminal is open, so the watch may start before or after
// it. Later calls do nothing.
#pragma once

namespace gav {

void StartSignalWatch();

}  // namespace gav
