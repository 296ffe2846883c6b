// gav's settings: environment variables, read once before anything else.
//
//   GAV_DISPLAY            auto | window | terminal | record:DIR | none
//   GAV_CONSOLE            terminal | window   (unset: the window when the display
//                          is the window and there is no terminal)
//   GAV_TERMINAL_GRAPHICS  sixel | kitty | symbols   (unset: ask the terminal)
//   GAV_PRINTER            path of the device or file standing for LPT1
//   GAV_PRINTER_STATUS     two hex digits, the status byte the readiness test reads
//   GAV_SPEAKER            auto | bell | none | wav:FILE
//
// An unusable value throws SettingError with a one-line message naming the variable.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/terminal/graphics/terminal_graphics.h"

namespace gav {

enum class DisplayKind { kAuto, kWindow, kTerminal, kRecord, kNone };
enum class SpeakerKind { kAuto, kBell, kNone, kWav };
enum class ConsoleKind { kAuto, kTerminal, kWindow };

struct Settings {
  DisplayKind display = DisplayKind::kAuto;
  std::string record_directory;  // for kRecord
  ConsoleKind console = ConsoleKind::kAuto;
  std::optional<TerminalGraphics> terminal_graphics;
  std::optional<std::string> printer_path;
  std::optional<std::uint8_t> printer_status;
  SpeakerKind speaker = SpeakerKind::kAuto;
  std::string wav_path;  // for kWav
};

using Environment = std::function<const char*(const char* name)>;

// Reads and checks every setting; creates the record directory when missing.
Settings ReadSettings(const Environment& environment);

}  // namespace gav
