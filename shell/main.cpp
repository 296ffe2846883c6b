// gav PICTURE.PIC: the viewer on Linux.
#include <cstdio>
#include <exception>
#include <string_view>

#include "platform/linux/linux_devices.h"
#include "shell/gav.h"

namespace {

// The old command tail's rule: an argument of blanks and control characters is none.
std::string_view FirstArgument(int argc, char** argv) {
  if (argc < 2) return {};
  const std::string_view argument = argv[1];
  for (const char c : argument) {
    if (static_cast<unsigned char>(c) > 0x20) return argument;
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  constexpr int kUsageError = 64;  // EX_USAGE
  try {
    const std::unique_ptr<gav::LinuxDevices> devices = gav::OpenLinuxDevices();
    auto globals = std::make_unique<gav::Globals>();
    return gav::RunGav(FirstArgument(argc, argv), *globals, devices->All());
  } catch (const gav::SettingError& error) {
    std::fprintf(stderr, "gav: %s\n", error.message.c_str());
    return kUsageError;
  }
}
