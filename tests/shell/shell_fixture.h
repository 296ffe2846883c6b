// What the shell tests share: fixture pictures and a run of the shell on the fakes.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "picture/picture.h"
#include "screen/show_full.h"
#include "shell/globals.h"
#include "tests/fakes/fakes.h"
#include "tests/support/file_bytes.h"
#include "tests/support/fixture_pictures.h"

namespace gav::testing {

// The driver file the build writes beside gav.
inline std::vector<std::uint8_t> DriverFileBytes() {
  return ReadBytes(std::string(GAV_BINARY_DIR) + "/HERC.BGI");
}

// The page right after graphics mode was entered and the full view drawn.
inline HerculesPage FullViewPage(const Picture& picture) {
  HerculesPage page{};
  ShowFull(page, picture, 0, 0);
  return page;
}

// The fakes, the program-wide variables and a working directory holding
// the driver file and the pictures FACE.PIC and HOUSE.PIC.
struct ShellRun {
  FakeDevices devices;
  std::unique_ptr<Globals> globals = std::make_unique<Globals>();

  ShellRun() {
    devices.files.files["HERC.BGI"].bytes = DriverFileBytes();
    devices.files.files["FACE.PIC"].bytes = BytesOf(ScatteredPicture(1));
    devices.files.files["HOUSE.PIC"].bytes = BytesOf(ScatteredPicture(2));
  }
  void RemoveDriver() { devices.files.files.erase("HERC.BGI"); }
  std::string Console() const { return devices.console.transcript; }
};

}  // namespace gav::testing
