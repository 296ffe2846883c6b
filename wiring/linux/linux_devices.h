// The Linux back ends chosen from the settings (GAV_DISPLAY, GAV_CONSOLE,
// GAV_DRIVER_PATH, GAV_PRINTER, GAV_PRINTER_FORMAT, GAV_PRINTER_STATUS,
// GAV_SPEAKER) and bundled as Devices.
//
// The console is the terminal's, or with no terminal standard error's;
// the window's text mode when the window is the display and there is no
// terminal, or when GAV_CONSOLE=window says so.
//
// Without a terminal, a path to a picture moves gav into the picture's
// folder first (picture_folder.h); the run then takes the argument that
// PictureArgument gives.
//
// Destroying the bundle gives every device back as it was found: the
// terminal's mode and screen, the window, the sound device.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/devices.h"

namespace gav {

class LinuxDevices {
 public:
  virtual ~LinuxDevices() = default;
  virtual Devices All() = 0;
  // The first argument as the run takes it.
  virtual std::string_view PictureArgument() const = 0;
  // The end of a run that was not broken off: with the window as the console,
  // the last text screen stays until a key, the close button or Ctrl+C.
  // Returns `exit_code`; at once after a break request.
  virtual int Finish(int exit_code) = 0;
};

// Thrown when a setting cannot be used; main writes the message and exits 64.
struct SettingError {
  std::string message;  // one line, naming the variable
};

// `first_argument` is the command line's first argument (empty: none).
std::unique_ptr<LinuxDevices> OpenLinuxDevices(std::string_view first_argument);

}  // namespace gav
