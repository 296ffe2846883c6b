// gav's settings: environment variables, read once before anything else.
//
// One table (SettingRows) holds every variable: its name, the reader that
// checks its value and puts it into Settings, and a help line of its values.
// The rows are read in their order, so a setting checked against another
// (GAV_CONSOLE against GAV_DISPLAY, GAV_PRINTER_FORMAT against GAV_PRINTER)
// comes after it. An unusable value throws SettingError with a one-line
// message naming the variable.
//
// Only the GAV_ variables are read here; what the desktop says (desktop.h)
// the wiring reads beside them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/environment.h"
#include "platform/terminal_graphics.h"
#include "wiring/linux/printer_setting.h"

namespace gav {

enum class DisplayKind { kAuto, kWindow, kTerminal, kRecord, kNone };
enum class SpeakerKind { kAuto, kBell, kNone, kWav };

enum class ConsoleKind { kAuto, kTerminal, kWindow };

struct Settings {
  DisplayKind display = DisplayKind::kAuto;
  std::string record_directory;            // for kRecord
  std::optional<std::string> driver_path;  // nullopt: unset, the installed folders
  ConsoleKind console = ConsoleKind::kAuto;
  std::optional<TerminalGraphics> terminal_graphics;
  std::optional<TerminalColors> terminal_colors;
  std::optional<std::string> terminal_symbols;
  PrinterSetting printer;
  SpeakerKind speaker = SpeakerKind::kAuto;
  std::string wav_path;  // for kWav
};

// What is wrong with a GAV_TERMINAL_SYMBOLS value; empty when it names a symbol set.
using SymbolsCheck = std::function<std::string(const std::string& selectors)>;

// One variable's value as a reader gets it.
struct SettingValue {
  std::string_view name;  // the variable
  std::string_view text;  // its value
  const SymbolsCheck& check_symbols;
};
using SettingReader = void (*)(const SettingValue& value, Settings& settings);

// What an empty value means for a variable.
enum class EmptyValue { kAsUnset, kRead };

struct SettingRow {
  std::string_view name;
  EmptyValue empty;
  SettingReader read;
  std::string_view help;  // the values it takes and what unset means, one line
};

// Every setting, in the order they are read.
std::span<const SettingRow> SettingRows();

// Reads and checks every setting; creates the record directory when missing.
// Without `check_symbols` (a build with no terminal graphics) any symbol set is taken.
Settings ReadSettings(const Environment& environment, const SymbolsCheck& check_symbols = nullptr);

}  // namespace gav
