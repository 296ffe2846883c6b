// The DOS error codes gav reports, as the exit code and in the run-time
// error report "Runtime error NNN at SSSS:OOOO.".
//
//     2  file not found          100  read past end of file (a short file)
//     3  path not found          150 + n  critical error n: 152 drive not
//     4  too many open files              ready, 161 read fault, 162
//     5  access denied                    general failure
//     6  invalid handle          203  heap overflow (no memory for the
//     8  insufficient memory          picture)
// docs/dos-errors.md tells which Linux errors give each.
#pragma once

namespace gav::dos {

inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kInvalidHandle = 6;
inline constexpr int kInsufficientMemory = 8;
inline constexpr int kReadPastEnd = 100;
inline constexpr int kCriticalError = 150;  // + the critical-error number
inline constexpr int kDriveNotReady = kCriticalError + 0x02;
inline constexpr int kReadFault = kCriticalError + 0x0B;
inline constexpr int kGeneralFailure = kCriticalError + 0x0C;
inline constexpr int kHeapOverflow = 203;

static_assert(kDriveNotReady == 152 && kReadFault == 161 && kGeneralFailure == 162);

}  // namespace gav::dos
