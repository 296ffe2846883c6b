// The viewer from its command line to its exit code.
#pragma once

#include <string>
#include <string_view>

#include "platform/devices.h"
#include "runtime/program_end.h"
#include "shell/globals.h"

namespace gav {

// "Runtime error NNN at SSSS:OOOO." and CR LF, the line standard output gets.
std::string RuntimeErrorReport(const RuntimeError& error);

// Runs the program with the first command-line argument (already split by
// the caller) and returns its exit code. The run-time error report has been
// written to standard output when the code came from a RuntimeError.
int RunGav(std::string_view first_argument, Globals& globals, Devices devices);

}  // namespace gav
