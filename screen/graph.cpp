#include "screen/graph.h"

#include <string>
#include <vector>

#include "platform/files.h"
#include "runtime/program_end.h"
#include "screen/driver_file.h"

namespace gav {

namespace {

constexpr std::string_view kDriverFileName = "HERC.BGI";

std::string DriverFilePath(std::string_view driver_path) {
  std::string path(driver_path);
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
  path += kDriverFileName;
  return path;
}

// Reads and checks the driver file: kGrOk, or why it cannot be used.
int LoadDriver(std::string_view driver_path, FileSystem& files) {
  const OpenResult opened = files.Open(DriverFilePath(driver_path));
  // Whatever stops the open, the library only knows it has no driver.
  if (opened.error != 0) return kGrFileNotFound;
  // One byte more than the limit tells an over-long file from one at the limit.
  std::vector<std::uint8_t> bytes(kDriverFileLimit + 1);
  const ReadResult read = files.Read(opened.handle, bytes);
  if (opened.handle > kLastStandardHandle) files.Close(opened.handle);
  if (read.error != 0 || read.count > kDriverFileLimit) return kGrInvalidDriver;
  bytes.resize(read.count);
  return IsHercDriver(bytes) ? kGrOk : kGrInvalidDriver;
}

void LeaveGraphicsMode(GraphState& state, GraphDevices devices) {
  devices.display.Close();
  // Setting the text mode again empties the screen and homes the cursor.
  devices.console.console.ClearScreen();
  state.initialised = false;
}

}  // namespace

void InitGraph(GraphState& state, std::int16_t& driver, std::int16_t& mode,
               std::string_view driver_path, HerculesPage& page, GraphDevices devices) {
  int result = kGrOk;
  if (driver != kHercDriver || mode != kHercMonoHi) {
    // A negative driver number left by an earlier failure fails at once.
    result = kGrNotDetected;
  } else {
    result = LoadDriver(driver_path, devices.files);
  }
  state.result = result;
  if (result != kGrOk) {
    driver = static_cast<std::int16_t>(result);
    if (state.initialised) LeaveGraphicsMode(state, devices);
    return;
  }
  if (!state.initialised) devices.display.Open();
  page.fill(0);
  state.initialised = true;
}

void ClearDevice(GraphState& state, HerculesPage& page, GraphDevices devices) {
  if (!state.initialised) {
    WriteText(devices.console, "BGI Error: Graphics not initialized (use InitGraph)");
    EndLine(devices.console);
    throw ProgramExit{1};
  }
  page.fill(0);
}

void CloseGraph(GraphState& state, GraphDevices devices) {
  if (state.initialised) LeaveGraphicsMode(state, devices);
}

}  // namespace gav
