// The Linux back ends chosen from the settings (GAV_DISPLAY, GAV_DRIVER_PATH,
// GAV_PRINTER, GAV_PRINTER_FORMAT, GAV_PRINTER_STATUS, GAV_SPEAKER) and
// bundled as Devices.
//
// Destroying the bundle gives every device back as it was found: the
// terminal's mode and screen, the window, the sound device.
#pragma once

#include <memory>
#include <string>

#include "platform/devices.h"

namespace gav {

class LinuxDevices {
 public:
  virtual ~LinuxDevices() = default;
  virtual Devices All() = 0;
};

// Thrown when a setting cannot be used; main writes the message and exits 64.
struct SettingError {
  std::string message;  // one line, naming the variable
};

std::unique_ptr<LinuxDevices> OpenLinuxDevices();

}  // namespace gav
