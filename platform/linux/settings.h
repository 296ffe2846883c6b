// gav's settings: environment variables, read once before anything else.
//
//   GAV_DISPLAY            auto | window | terminal | record:DIR | none
//   GAV_DRIVER_PATH        colon-separated folders searched for HERC.BGI after the
//                          current directory (set and empty: the current directory only)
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

namespace gav {

enum class DisplayKind { kAuto, kWindow, kTerminal, kRecord, kNone };
enum class TerminalGraphics { kSixel, kKitty, kSymbols };
enum class SpeakerKind { kAuto, kBell, kNone, kWav };

struct Settings {
  DisplayKind display = DisplayKind::kAuto;
  std::string record_directory;            // for kRecord
  std::optional<std::string> driver_path;  // nullopt: unset, the installed folders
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
