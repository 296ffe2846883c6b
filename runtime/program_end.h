// The run-time layer: how the program ends.
//
// A fatal check or a break request unwinds to main by throwing one of the two
// types below; main alone writes the report and picks the exit code, so every
// back end gets to restore its device (terminal, window) on the way out.
#pragma once

#include <cstdint>

namespace gav {

// Where a failing check sits, written "SSSS:OOOO" in the run-time error report.
struct CodeLocation {
  std::uint16_t segment;
  std::uint16_t offset;
};

// Ends the program with this exit code and no report (help, normal end,
// break request = 255, graphics library stop = 1).
struct ProgramExit {
  int code;
};

// Ends the program with "Runtime error NNN at SSSS:OOOO." on standard output
// and the error code as exit code.
struct RuntimeError {
  int code;
  CodeLocation location;
};

// The fatal I/O check: any non-zero DOS error code ends the program.
inline void IoCheck(int error, CodeLocation where) {
  if (error != 0) throw RuntimeError{error, where};
}

// The code locations of every check in the program, one per failing place.
namespace check {
inline constexpr CodeLocation kPictureAllocation{0x0000, 0x0203};
inline constexpr CodeLocation kPictureOpen{0x0021, 0x0010};
inline constexpr CodeLocation kPictureRead{0x0021, 0x0020};
inline constexpr CodeLocation kPictureClose{0x0021, 0x0030};
inline constexpr CodeLocation kConsoleWrite{0x0011, 0x0010};
inline constexpr CodeLocation kConsoleLineInput{0x0011, 0x0020};
}  // namespace check

}  // namespace gav
