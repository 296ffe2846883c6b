// gav's settings: environment variables, read once before anything else.
//
//   GAV_DISPLAY            auto | window | terminal | record:DIR | none
//   GAV_DRIVER_PATH        colon-separated folders searched for HERC.BGI after the
//                          current directory (set and empty: the current directory only)
//   GAV_CONSOLE            terminal | window   (unset: the window when the display
//                          is the window and there is no terminal)
//   GAV_TERMINAL_GRAPHICS  sixel | kitty | symbols   (unset: ask the terminal)
//   GAV_TERMINAL_COLORS    truecolor | 256 | 16 | 2  (unset: as the terminal says)
//   GAV_TERMINAL_SYMBOLS   a symbol set in libchafa's selector syntax (unset: a safe default)
//   GAV_PRINTER            path of the device or file standing for LPT1, or
//                          cups:QUEUE (cups: alone, the default destination)
//   GAV_PRINTER_FORMAT     escp | page   (page: CUPS queues only)
//   GAV_PRINTER_STATUS     two hex digits, the status byte the readiness test reads
//   GAV_SPEAKER            auto | bell | none | wav:FILE
//
// An unusable value throws SettingError with a one-line message naming the variable.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/environment.h"
#include "platform/terminal_graphics.h"

namespace gav {

enum class DisplayKind { kAuto, kWindow, kTerminal, kRecord, kNone };
enum class SpeakerKind { kAuto, kBell, kNone, kWav };
enum class PrinterFormat { kEscp, kPage };

enum class ConsoleKind { kAuto, kTerminal, kWindow };

struct Settings {
  DisplayKind display = DisplayKind::kAuto;
  std::string record_directory;            // for kRecord
  std::optional<std::string> driver_path;  // nullopt: unset, the installed folders
  ConsoleKind console = ConsoleKind::kAuto;
  std::optional<TerminalGraphics> terminal_graphics;
  std::optional<TerminalColors> terminal_colors;
  std::optional<std::string> terminal_symbols;
  std::optional<std::string> printer_path;
  std::optional<std::string> printer_queue;  // for cups:, empty for the default destination
  PrinterFormat printer_format = PrinterFormat::kEscp;
  std::optional<std::uint8_t> printer_status;
  SpeakerKind speaker = SpeakerKind::kAuto;
  std::string wav_path;  // for kWav
};

// What is wrong with a GAV_TERMINAL_SYMBOLS value; empty when it names a symbol set.
using SymbolsCheck = std::function<std::string(const std::string& selectors)>;

// Reads and checks every setting; creates the record directory when missing.
// Without `check_symbols` (a build with no terminal graphics) any symbol set is taken.
Settings ReadSettings(const Environment& environment, const SymbolsCheck& check_symbols = nullptr);

}  // namespace gav
