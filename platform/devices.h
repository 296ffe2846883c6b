// Every device the core reaches, bundled so a routine can take what it uses.
#pragma once

#include "platform/console.h"
#include "platform/directory.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "platform/printer.h"
#include "platform/speaker.h"
#include "platform/standard_output.h"

namespace gav {

struct Devices {
  Keyboard& keyboard;
  Console& console;
  Display& display;
  FileSystem& files;
  DirectorySearch& directory;
  PrinterPort& printer;
  Speaker& speaker;
  StandardOutput& standard_output;
  MemoryPool& memory;
  FileSystem& driver_files;  // where the graphics library opens its driver file
};

}  // namespace gav
