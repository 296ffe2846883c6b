// gav PICTURE.PIC: the viewer on Linux.
#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string_view>

#include "platform/escaped_text.h"
#include "platform/write_all.h"
#include "shell/command_line.h"
#include "shell/gav.h"
#include "wiring/linux/linux_devices.h"

namespace {

// An argument of blanks and control characters is none, as in a command tail.
std::string_view FirstArgument(int argc, char** argv) {
  if (argc < 2) return {};
  const std::string_view argument = argv[1];
  for (const char c : argument) {
    if (static_cast<unsigned char>(c) > 0x20) return argument;
  }
  return {};
}

// A standard descriptor that whoever started gav had closed would be handed
// to the next thing opened: the signal wake-up pipe, the terminal, a printer
// file. An empty file name would then load the program's own pipe as the
// picture, and the report meant for standard output would land in a file.
// /dev/null stands in for each: nothing to read, nowhere to write.
void FillClosedStandardDescriptors() {
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (::fcntl(descriptor, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free descriptor is this one, so the open lands on it.
    [[maybe_unused]] const int opened = ::open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
  }
}

}  // namespace

int main(int argc, char** argv) {
  constexpr int kUsageError = 64;   // EX_USAGE
  constexpr int kOutputError = 74;  // EX_IOERR
  FillClosedStandardDescriptors();
  // Before the settings and the devices: --help works whatever the
  // environment holds, and never takes the terminal.
  if (const auto text = gav::OptionText(FirstArgument(argc, argv))) {
    if (const int error = gav::WriteAll(STDOUT_FILENO, *text); error != 0) {
      std::fprintf(stderr, "gav: standard output: %s\n", std::strerror(error));
      return kOutputError;
    }
    return 0;
  }
  try {
    const std::unique_ptr<gav::LinuxDevices> devices =
        gav::OpenLinuxDevices(FirstArgument(argc, argv));
    auto globals = std::make_unique<gav::Globals>();
    return devices->Finish(gav::RunGav(devices->PictureArgument(), *globals, devices->All()));
  } catch (const gav::SettingError& error) {
    // The message quotes the setting's value, which may hold any byte.
    std::fprintf(stderr, "gav: %s\n", gav::EscapeControlBytes(error.message).c_str());
    return kUsageError;
  }
}
