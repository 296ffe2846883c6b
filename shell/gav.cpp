/*
 * Drives a run from its argument to its exit code: without a name it prints the help, otherwise it
 * allocates one picture and repeats loading, showing, viewing keys and menu while the menu key is
 * A or D. Loading comes before InitGraph, and CloseGraph before the menu writes to the console.
 * The steps pass results through Globals, and a ProgramExit or RuntimeError thrown on the way is
 * turned into the exit code by RunGav.
 */
#include "shell/gav.h"

#include <cstdio>
#include <memory>
#include <new>

#include "picture/load_picture.h"
#include "platform/pc/dos_errors.h"
#include "runtime/program_end.h"
#include "screen/graph.h"
#include "screen/show_full.h"
#include "shell/file_menu.h"
#include "shell/help_text.h"
#include "shell/viewing_keys.h"

namespace gav {
namespace {

void WriteLine(ConsolePort port, std::string_view text) {
  WriteChecked(port, text);
  EndLineChecked(port);
}

void AllocatePicture(Globals& globals, MemoryPool& memory) {
  // A refused reservation and a failed allocation raise the same error, so callers meet one
  // outcome.
  if (!memory.Reserve(kPictureBytes))
    throw RuntimeError{dos::kHeapOverflow, check::kPictureAllocation};
  try {
    globals.Pic = std::make_unique<Picture>();
  } catch (const std::bad_alloc&) {
    throw RuntimeError{dos::kHeapOverflow, check::kPictureAllocation};
  }
}

int Run(std::string_view first_argument, Globals& globals, Devices devices) {
  const ConsolePort port{devices.keyboard, devices.console};
  const GraphDevices graph_devices{devices.driver_files, devices.display, port};

  globals.HintOff = false;
  globals.FileName = first_argument;
  if (globals.FileName.empty()) {
    for (const std::string_view line : kHelpText) WriteLine(port, line);
    return 0;
  }

  AllocatePicture(globals, devices.memory);
  do {
    LoadPicture(globals.FileName, *globals.Pic, devices.files, port);
    devices.display.SetTitle(globals.FileName);
    // A failed InitGraph may leave a negative code in the driver number.
    globals.GraphDriver = kHercDriver;
    globals.GraphMode = kHercMonoHi;
    InitGraph(globals.graph, globals.GraphDriver, globals.GraphMode, "", globals.page,
              graph_devices);
    ShowFull(globals.page, *globals.Pic, 0, 0);
    RunViewingKeys(globals, devices);
    // The loop only ever sets this, so one viewing with KeyCount above 1 drops the closing hint
    // for the whole run.
    if (globals.KeyCount > 1) globals.HintOff = true;
    CloseGraph(globals.graph, graph_devices);
    RunFileMenu(globals, devices);
  } while (globals.Key == kAnotherFile || globals.Key == kDirectory);

  if (!globals.HintOff) WriteLine(port, kClosingHint);
  return 0;
}

}  // namespace

std::string RuntimeErrorReport(const RuntimeError& error) {
  char line[64];
  // The mask keeps the code within 0 to 255, so three digits suffice: 5 prints as 005.
  std::snprintf(line, sizeof line, "Runtime error %03d at %04X:%04X.\r\n", error.code & 0xFF,
                static_cast<unsigned>(error.location.segment),
                static_cast<unsigned>(error.location.offset));
  return line;
}

int RunGav(std::string_view first_argument, Globals& globals, Devices devices) {
  try {
    return Run(first_argument, globals, devices);
  } catch (const ProgramExit& exit) {
    return exit.code;
  } catch (const RuntimeError& error) {
    devices.standard_output.Write(RuntimeErrorReport(error));
    return error.code;
  }
}

}  // namespace gav
