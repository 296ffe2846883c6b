// The graphics library: entering graphics mode with the Hercules driver file,
// clearing the graphics screen, leaving graphics mode.
//
// InitGraph reads HERC.BGI at every call, asking the file services it is given
// for the bare name, that is the current directory (the services may search
// further folders after it). When the file is missing, unusable or not our
// driver, the result is a negative code and the screen stays in text mode.
// Clearing the screen then writes
// "BGI Error: Graphics not initialized (use InitGraph)" and ends the program
// with exit code 1.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/display.h"
#include "platform/files.h"
#include "platform/pc/page.h"
#include "runtime/console_io.h"

namespace gav {

inline constexpr std::int16_t kHercDriver = 7;  // HERC
inline constexpr std::int16_t kHercMonoHi = 0;  // 720 x 348

// Result codes the library records.
inline constexpr int kGrOk = 0;
inline constexpr int kGrNotDetected = -2;
inline constexpr int kGrFileNotFound = -3;
inline constexpr int kGrInvalidDriver = -4;

struct GraphState {
  bool initialised = false;
  int result = kGrOk;
};

struct GraphDevices {
  FileSystem& files;
  Display& display;
  ConsolePort console;
};

void InitGraph(GraphState& state, std::int16_t& driver, std::int16_t& mode,
               std::string_view driver_path, HerculesPage& page, GraphDevices devices);
void ClearDevice(GraphState& state, HerculesPage& page, GraphDevices devices);
void CloseGraph(GraphState& state, GraphDevices devices);

}  // namespace gav
