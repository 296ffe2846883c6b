// LPT1 as a Linux file, FIFO or printer device (GAV_PRINTER).
//
// The status byte is the fixed one given (GAV_PRINTER_STATUS), or else it
// is probed at every readiness test: 90h (not busy, selected) when the path
// can be opened for appending at that moment, a missing file being created,
// 08h (I/O error) when it cannot or no path is set.
//
// Between Open and Close every byte goes to the path unaltered and in order,
// appended, never truncating. Bytes are gathered briefly before each write:
// up to 64 KiB for a regular file, 1 KiB for a device or FIFO, about one
// band, so a printer does not lag far behind the abort test.
//
// Each copy holds an exclusive lock (flock) on the file or device from Open
// to Close, so copies from several gav runs to one printer follow each other
// whole instead of mixing their pieces. A copy that cannot have the lock
// within the stall limit is lost, as one to a printer that takes nothing.
//
// A symbolic link that another user left in a sticky, world-writable folder
// is not followed (platform/planted_links.h): the status is 08h, as for a
// path that cannot be opened.
//
// Nothing here stops a hard copy. A byte that cannot be written is dropped,
// as a printer's lost byte is: a full file system loses the bytes of that
// write; a device that has gone (EIO, ENODEV, ENXIO, EPIPE) or that takes
// nothing for the stall limit loses the rest of the copy. A FIFO whose
// reader has gone gives EPIPE, never SIGPIPE: the signal watch ignores the
// signal for the whole run (IgnorePipeSignal, platform/posix/signal_watch.h).
//
// A terminal line as the printer (a serial printer, a pty) would have its
// line discipline turn each 0Ah into 0Dh 0Ah inside the graphics data: its
// output processing is switched off for the copy and given back at Close.
#pragma once

#include <termios.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/pc/printer_status.h"
#include "platform/printer.h"

namespace gav {

inline constexpr std::chrono::milliseconds kPrinterStallLimit{10000};

class FilePrinter : public PrinterPort {
 public:
  FilePrinter(std::optional<std::string> path, std::optional<std::uint8_t> status,
              std::chrono::milliseconds stall_limit = kPrinterStallLimit);
  ~FilePrinter() override;
  FilePrinter(const FilePrinter&) = delete;
  FilePrinter& operator=(const FilePrinter&) = delete;

  std::uint8_t ReadStatus() override;
  void Open() override;
  std::uint8_t PrintCharacter(std::uint8_t byte) override;
  void Close() override;

 private:
  void Flush();
  // Waits until the channel takes bytes again; false once the stall limit is reached.
  bool WaitWritable(std::chrono::steady_clock::time_point deadline);

  std::optional<std::string> path_;
  std::optional<std::uint8_t> status_;
  std::chrono::milliseconds stall_limit_;
  int descriptor_ = -1;
  bool lost_ = false;  // the device has gone: the rest of this copy is dropped
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t used_ = 0;
  std::optional<termios> saved_line_;  // a terminal line's mode before the copy
};

}  // namespace gav
