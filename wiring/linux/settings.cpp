#include "wiring/linux/settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/escaped_text.h"
#include "wiring/linux/linux_devices.h"

namespace gav {

namespace {

[[noreturn]] void Refuse(const char* variable, std::string_view value, std::string_view why) {
  std::string message = variable;
  message += "=";
  // The value is echoed for the user; control characters would reach the terminal as sequences.
  message += EscapeControlBytes(value);
  message += ": ";
  message += why;
  throw SettingError{message};
}

std::optional<std::string_view> Value(const Environment& environment, const char* name) {
  const char* value = environment(name);
  if (value == nullptr) return std::nullopt;
  return std::string_view(value);
}

// mkdir -p for the record directory, then a check that files can be made in it.
void PrepareRecordDirectory(const char* variable, std::string_view value,
                            const std::string& directory) {
  if (directory.empty()) Refuse(variable, value, "record: needs a directory, as record:DIR");
  std::string partial;
  std::size_t position = 0;
  while (position != std::string::npos) {
    position = directory.find('/', position + 1);
    partial = directory.substr(0, position);
    if (partial.empty()) continue;
    if (::mkdir(partial.c_str(), 0777) != 0 && errno != EEXIST) {
      Refuse(variable, value,
             std::string("cannot create ") + partial + ": " + std::strerror(errno));
    }
  }
  struct stat status {};
  if (::stat(directory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
    Refuse(variable, value, "not a directory");
  }
  if (::access(directory.c_str(), W_OK | X_OK) != 0) {
    Refuse(variable, value, std::string("cannot write there: ") + std::strerror(errno));
  }
}

// The WAV file must be writable; an existing file is replaced only when gav writes it.
void CheckWavPath(const char* variable, std::string_view value, const std::string& path) {
  if (path.empty()) Refuse(variable, value, "wav: needs a file, as wav:FILE");
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) Refuse(variable, value, "is a directory");
    if (::access(path.c_str(), W_OK) != 0) {
      Refuse(variable, value, std::string("cannot write: ") + std::strerror(errno));
    }
    return;
  }
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    Refuse(variable, value, std::string("cannot write in ") + folder + ": " + std::strerror(errno));
  }
}

// The names CUPS gives queues: printable, no blanks, no / \ # ' or ".
bool IsQueueName(std::string_view name) {
  constexpr std::size_t kLongestName = 127;
  if (name.size() > kLongestName) return false;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F) return false;
    if (c == '/' || c == '\\' || c == '#' || c == '\'' || c == '"') return false;
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One word a setting takes and what it means.
template <typename Kind>
struct Word {
  std::string_view text;
  Kind kind;
};

// A setting that names one of a few kinds: its variable, its words and what
// the message says when a value is none of them.
template <typename Kind, std::size_t kCount>
struct WordSetting {
  const char* variable;
  std::array<Word<Kind>, kCount> words;
  std::string_view expected;
};

// An empty GAV_DISPLAY or GAV_SPEAKER is auto; the prefixed forms
// (record:DIR, wav:FILE) are read beside these.
constexpr WordSetting<DisplayKind, 5> kDisplayWords{
    "GAV_DISPLAY",
    {{{"auto", DisplayKind::kAuto},
      {"", DisplayKind::kAuto},
      {"window", DisplayKind::kWindow},
      {"terminal", DisplayKind::kTerminal},
      {"none", DisplayKind::kNone}}},
    "expected auto, window, terminal, record:DIR or none"};
constexpr WordSetting<ConsoleKind, 2> kConsoleWords{
    "GAV_CONSOLE",
    {{{"terminal", ConsoleKind::kTerminal}, {"window", ConsoleKind::kWindow}}},
    "expected terminal or window"};
constexpr WordSetting<TerminalGraphics, 3> kGraphicsWords{
    "GAV_TERMINAL_GRAPHICS",
    {{{"sixel", TerminalGraphics::kSixel},
      {"kitty", TerminalGraphics::kKitty},
      {"symbols", TerminalGraphics::kSymbols}}},
    "expected sixel, kitty or symbols"};
constexpr WordSetting<TerminalColors, 4> kColorsWords{"GAV_TERMINAL_COLORS",
                                                      {{{"truecolor", TerminalColors::kTrueColor},
                                                        {"256", TerminalColors::kColors256},
                                                        {"16", TerminalColors::kColors16},
                                                        {"2", TerminalColors::kMonochrome}}},
                                                      "expected truecolor, 256, 16 or 2"};
constexpr WordSetting<PrinterFormat, 2> kPrinterFormatWords{
    "GAV_PRINTER_FORMAT",
    {{{"escp", PrinterFormat::kEscp}, {"page", PrinterFormat::kPage}}},
    "expected escp or page"};
constexpr WordSetting<SpeakerKind, 4> kSpeakerWords{"GAV_SPEAKER",
                                                    {{{"auto", SpeakerKind::kAuto},
                                                      {"", SpeakerKind::kAuto},
                                                      {"bell", SpeakerKind::kBell},
                                                      {"none", SpeakerKind::kNone}}},
                                                    "expected auto, bell, none or wav:FILE"};

// The kind `value` names; a value that names none is refused.
template <typename Kind, std::size_t kCount>
Kind KindOf(const WordSetting<Kind, kCount>& setting, std::string_view value) {
  for (const Word<Kind>& word : setting.words) {
    if (word.text == value) return word.kind;
  }
  Refuse(setting.variable, value, setting.expected);
}

// A value that is set and not empty; an empty one leaves most settings as if unset.
std::optional<std::string_view> NonEmptyValue(const Environment& environment, const char* name) {
  const auto value = Value(environment, name);
  if (!value || value->empty()) return std::nullopt;
  return value;
}

void ReadDisplay(std::string_view value, Settings& settings) {
  constexpr std::string_view kRecord = "record:";
  if (!value.starts_with(kRecord)) {
    settings.display = KindOf(kDisplayWords, value);
    return;
  }
  settings.display = DisplayKind::kRecord;
  settings.record_directory = std::string(value.substr(kRecord.size()));
  PrepareRecordDirectory(kDisplayWords.variable, value, settings.record_directory);
}

void ReadConsole(std::string_view value, Settings& settings) {
  settings.console = KindOf(kConsoleWords, value);
  // The window is the console only as the monitor that also shows the pictures.
  if (settings.console == ConsoleKind::kWindow && settings.display != DisplayKind::kAuto &&
      settings.display != DisplayKind::kWindow) {
    Refuse(kConsoleWords.variable, value, "the window console needs GAV_DISPLAY=window (or auto)");
  }
#if !GAV_HAVE_WINDOW
  if (settings.console == ConsoleKind::kWindow) {
    Refuse(kConsoleWords.variable, value, "this build has no window");
  }
#endif
}

void ReadSymbols(std::string_view value, const SymbolsCheck& check_symbols, Settings& settings) {
  std::string selectors(value);
  if (check_symbols) {
    const std::string complaint = check_symbols(selectors);
    if (!complaint.empty()) Refuse("GAV_TERMINAL_SYMBOLS", value, complaint);
  }
  settings.terminal_symbols = std::move(selectors);
}

void ReadPrinter(std::string_view value, Settings& settings) {
  constexpr std::string_view kCups = "cups:";
  if (!value.starts_with(kCups)) {
    settings.printer_path = std::string(value);
    return;
  }
  const std::string_view queue = value.substr(kCups.size());
  if (!IsQueueName(queue)) {
    Refuse("GAV_PRINTER", value,
           "a queue name is up to 127 printable characters without blanks, / \\ # ' or \"");
  }
  settings.printer_queue = std::string(queue);
}

void ReadPrinterFormat(std::string_view value, Settings& settings) {
  settings.printer_format = KindOf(kPrinterFormatWords, value);
  if (settings.printer_format == PrinterFormat::kPage && !settings.printer_queue) {
    Refuse(kPrinterFormatWords.variable, value,
           "page prints only on a CUPS queue (GAV_PRINTER=cups:QUEUE)");
  }
}

void ReadPrinterStatus(std::string_view value, Settings& settings) {
  const int high = value.size() == 2 ? HexDigit(value[0]) : -1;
  const int low = value.size() == 2 ? HexDigit(value[1]) : -1;
  if (high < 0 || low < 0) {
    Refuse("GAV_PRINTER_STATUS", value,
           "expected a status byte as two hex digits, such as 90 or 08");
  }
  settings.printer_status = static_cast<std::uint8_t>(high * 16 + low);
}

void ReadSpeaker(std::string_view value, Settings& settings) {
  constexpr std::string_view kWav = "wav:";
  if (!value.starts_with(kWav)) {
    settings.speaker = KindOf(kSpeakerWords, value);
    return;
  }
  settings.speaker = SpeakerKind::kWav;
  settings.wav_path = std::string(value.substr(kWav.size()));
  CheckWavPath(kSpeakerWords.variable, value, settings.wav_path);
}

}  // namespace

// GAV_CONSOLE is read after GAV_DISPLAY and GAV_PRINTER_FORMAT after
// GAV_PRINTER: each is checked against the one before it.
Settings ReadSettings(const Environment& environment, const SymbolsCheck& check_symbols) {
  Settings settings;
  if (const auto value = Value(environment, kDisplayWords.variable)) ReadDisplay(*value, settings);
  // Every value is a usable list: a folder that is not there finds no driver.
  if (const auto value = Value(environment, "GAV_DRIVER_PATH")) {
    settings.driver_path = std::string(*value);
  }
  if (const auto value = NonEmptyValue(environment, kConsoleWords.variable)) {
    ReadConsole(*value, settings);
  }
  if (const auto value = NonEmptyValue(environment, kGraphicsWords.variable)) {
    settings.terminal_graphics = KindOf(kGraphicsWords, *value);
  }
  if (const auto value = NonEmptyValue(environment, kColorsWords.variable)) {
    settings.terminal_colors = KindOf(kColorsWords, *value);
  }
  if (const auto value = NonEmptyValue(environment, "GAV_TERMINAL_SYMBOLS")) {
    ReadSymbols(*value, check_symbols, settings);
  }
  if (const auto value = NonEmptyValue(environment, "GAV_PRINTER")) ReadPrinter(*value, settings);
  if (const auto value = NonEmptyValue(environment, kPrinterFormatWords.variable)) {
    ReadPrinterFormat(*value, settings);
  }
  if (const auto value = NonEmptyValue(environment, "GAV_PRINTER_STATUS")) {
    ReadPrinterStatus(*value, settings);
  }
  if (const auto value = Value(environment, kSpeakerWords.variable)) ReadSpeaker(*value, settings);
  return settings;
}

}  // namespace gav
