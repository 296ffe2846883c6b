/*
 * Turns the environment into a Settings by walking one table of rows, each pairing a variable with
 * the reader for its value. The readers share the Settings being filled, and a later one may look
 * at fields an earlier one set, which makes the table's order part of the checks. Plain words are
 * looked up through KindOf; prefixed and free forms have code of their own, which may also ask the
 * file system or a callback. Complaints end in Refuse, whose exception leaves ReadSettings at
 * once, so no half-checked Settings is returned, though directories already created stay.
 */
#include "wiring/linux/settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <span>
#include <string_view>
#include <utility>

#include "platform/escaped_text.h"
#include "wiring/linux/linux_devices.h"
#include "wiring/linux/setting_words.h"

namespace gav {

namespace {

// Throws a message such as "GAV_CONSOLE=tv: expected terminal or window". Because it never
// returns, callers carry on after the call as if their check had passed: KindOf, for one,
// dereferences its optional right after it.
[[noreturn]] void Refuse(std::string_view variable, std::string_view value, std::string_view why) {
  std::string message(variable);
  message += "=";
  // The value is echoed for the user; control characters would reach the terminal as sequences.
  message += EscapeControlBytes(value);
  message += ": ";
  message += why;
  throw SettingError{message};
}

// mkdir -p for the record directory, then a check that files can be made in it.
void PrepareRecordDirectory(std::string_view variable, std::string_view value,
                            const std::string& directory) {
  if (directory.empty()) Refuse(variable, value, "record: needs a directory, as record:DIR");
  std::string partial;
  std::size_t position = 0;
  // Makes each parent before its child: /tmp/a/b gives /tmp, then /tmp/a, then /tmp/a/b. The last
  // turn is the one where find returns npos, for which substr takes the whole string.
  while (position != std::string::npos) {
    // Starting one past the previous slash moves the walk on; on the first turn it also skips a
    // leading slash, so an absolute path does not begin with an empty part.
    position = directory.find('/', position + 1);
    partial = directory.substr(0, position);
    if (partial.empty()) continue;
    // EEXIST is no failure, since the parents are usually there already. mkdir also gives it when
    // the name belongs to a plain file, which is why the finished path is still checked with stat
    // below.
    if (::mkdir(partial.c_str(), 0777) != 0 && errno != EEXIST) {
      Refuse(variable, value,
             std::string("cannot create ") + partial + ": " + std::strerror(errno));
    }
  }
  struct stat status {};
  if (::stat(directory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
    Refuse(variable, value, "not a directory");
  }
  // Making a file in a directory takes both write and search permission on it, hence the two
  // flags.
  if (::access(directory.c_str(), W_OK | X_OK) != 0) {
    Refuse(variable, value, std::string("cannot write there: ") + std::strerror(errno));
  }
}

// The WAV file must be writable; an existing file is replaced only when gav writes it.
void CheckWavPath(std::string_view variable, std::string_view value, const std::string& path) {
  if (path.empty()) Refuse(variable, value, "wav: needs a file, as wav:FILE");
  // A path that is already there is judged by itself; for a new file the folder decides, as it
  // must let the file be created.
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) Refuse(variable, value, "is a directory");
    if (::access(path.c_str(), W_OK) != 0) {
      Refuse(variable, value, std::string("cannot write: ") + std::strerror(errno));
    }
    return;
  }
  const std::size_t slash = path.rfind('/');
  // The slash is kept so that a file in the root gives "/" and not an empty name: out/a.wav gives
  // "out/", /a.wav gives "/", and a.wav gives ".".
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    Refuse(variable, value, std::string("cannot write in ") + folder + ": " + std::strerror(errno));
  }
}

// The value of one hex digit in either case, 0 to 15, or -1 for any other character, which the
// caller must test before using it in arithmetic.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// An empty GAV_DISPLAY or GAV_SPEAKER is auto; the prefixed forms
// (record:DIR, wav:FILE) are read beside these.
constexpr WordTable<DisplayKind, 5> kDisplayWords{{{{"auto", DisplayKind::kAuto},
                                                    {"", DisplayKind::kAuto},
                                                    {"window", DisplayKind::kWindow},
                                                    {"terminal", DisplayKind::kTerminal},
                                                    {"none", DisplayKind::kNone}}},
                                                  "auto, window, terminal, record:DIR or none"};
// There is no word for kAuto here: the console stays automatic only when the variable is unset or
// empty, and an empty value does not get as far as this table.
constexpr WordTable<ConsoleKind, 2> kConsoleWords{
    {{{"terminal", ConsoleKind::kTerminal}, {"window", ConsoleKind::kWindow}}},
    "terminal or window"};
constexpr WordTable<TerminalGraphics, 3> kGraphicsWords{{{{"sixel", TerminalGraphics::kSixel},
                                                          {"kitty", TerminalGraphics::kKitty},
                                                          {"symbols", TerminalGraphics::kSymbols}}},
                                                        "sixel, kitty or symbols"};
constexpr WordTable<TerminalColors, 4> kColorsWords{{{{"truecolor", TerminalColors::kTrueColor},
                                                      {"256", TerminalColors::kColors256},
                                                      {"16", TerminalColors::kColors16},
                                                      {"2", TerminalColors::kMonochrome}}},
                                                    "truecolor, 256, 16 or 2"};
constexpr WordTable<SpeakerKind, 4> kSpeakerWords{{{{"auto", SpeakerKind::kAuto},
                                                    {"", SpeakerKind::kAuto},
                                                    {"bell", SpeakerKind::kBell},
                                                    {"none", SpeakerKind::kNone}}},
                                                  "auto, bell, none or wav:FILE"};

// The kind the value names; a value that names none is refused.
template <typename Kind, std::size_t kCount>
Kind KindOf(const WordTable<Kind, kCount>& table, const SettingValue& value) {
  const std::optional<Kind> kind = FindWord(table, value.text);
  if (!kind) Refuse(value.name, value.text, "expected " + std::string(table.choices));
  return *kind;
}

// A setting that is one of the words of `kWords` and nothing more.
template <const auto& kWords, auto kField>
void ReadWord(const SettingValue& value, Settings& settings) {
  // The table and the field are template arguments, so each instance is a plain function of the
  // SettingReader type and can stand in a row without a wrapper.
  settings.*kField = KindOf(kWords, value);
}

// The prefix is tested first because the word table knows nothing of it. A bare "record" without
// the colon therefore goes to the table and is refused with the list of choices, while "record:"
// is refused for its missing directory.
void ReadDisplay(const SettingValue& value, Settings& settings) {
  constexpr std::string_view kRecord = "record:";
  if (!value.text.starts_with(kRecord)) {
    settings.display = KindOf(kDisplayWords, value);
    return;
  }
  settings.display = DisplayKind::kRecord;
  settings.record_directory = std::string(value.text.substr(kRecord.size()));
  PrepareRecordDirectory(value.name, value.text, settings.record_directory);
}

// Every value is a usable list: a folder that is not there finds no driver.
void ReadDriverPath(const SettingValue& value, Settings& settings) {
  settings.driver_path = std::string(value.text);
}

// Relies on GAV_DISPLAY having been read: an unset display is still kAuto at this point and so
// agrees with the window console.
void ReadConsole(const SettingValue& value, Settings& settings) {
  settings.console = KindOf(kConsoleWords, value);
  // The window is the console only as the monitor that also shows the pictures.
  if (settings.console == ConsoleKind::kWindow && settings.display != DisplayKind::kAuto &&
      settings.display != DisplayKind::kWindow) {
    Refuse(value.name, value.text, "the window console needs GAV_DISPLAY=window (or auto)");
  }
#if !GAV_HAVE_WINDOW
  if (settings.console == ConsoleKind::kWindow) {
    Refuse(value.name, value.text, "this build has no window");
  }
#endif
}

void ReadSymbols(const SettingValue& value, Settings& settings) {
  std::string selectors(value.text);
  if (value.check_symbols) {
    // The callback answers with the complaint itself, so an empty answer means the selectors are
    // accepted.
    const std::string complaint = value.check_symbols(selectors);
    if (!complaint.empty()) Refuse(value.name, value.text, complaint);
  }
  settings.terminal_symbols = std::move(selectors);
}

// Fills either the path or the queue, which ReadPrinterFormat then looks at.
void ReadPrinter(const SettingValue& value, Settings& settings) {
  const std::string complaint = ReadPrinterName(value.text, settings.printer);
  if (!complaint.empty()) Refuse(value.name, value.text, complaint);
}

void ReadPrinterFormat(const SettingValue& value, Settings& settings) {
  settings.printer.format = KindOf(kPrinterFormatWords, value);
  // Tests whether a queue was given, not whether it has a name: "cups:" alone stores an empty
  // queue and passes, while a device path or an unset GAV_PRINTER is refused.
  if (settings.printer.format == PrinterFormat::kPage && !settings.printer.queue) {
    Refuse(value.name, value.text, "page prints only on a CUPS queue (GAV_PRINTER=cups:QUEUE)");
  }
}

// Takes exactly two digits, with no 0x and no blanks: "90" gives 9 * 16 + 0 = 144, "08" gives 8,
// and "8" is refused.
void ReadPrinterStatus(const SettingValue& value, Settings& settings) {
  const std::string_view text = value.text;
  // The length is tested before each index, so a shorter text is not read past its end; -1 sends a
  // wrong length and a wrong digit to the same refusal.
  const int high = text.size() == 2 ? HexDigit(text[0]) : -1;
  const int low = text.size() == 2 ? HexDigit(text[1]) : -1;
  if (high < 0 || low < 0) {
    Refuse(value.name, text, "expected a status byte as two hex digits, such as 90 or 08");
  }
  // Two digits reach at most 15 * 16 + 15 = 255, so the cast loses nothing.
  settings.printer.status = static_cast<std::uint8_t>(high * 16 + low);
}

// Works as ReadDisplay does: wav: is split off before the word lookup, and the file is checked but
// not opened here.
void ReadSpeaker(const SettingValue& value, Settings& settings) {
  constexpr std::string_view kWav = "wav:";
  if (!value.text.starts_with(kWav)) {
    settings.speaker = KindOf(kSpeakerWords, value);
    return;
  }
  settings.speaker = SpeakerKind::kWav;
  settings.wav_path = std::string(value.text.substr(kWav.size()));
  CheckWavPath(value.name, value.text, settings.wav_path);
}

// Keep GAV_DISPLAY above GAV_CONSOLE and GAV_PRINTER above GAV_PRINTER_FORMAT. In the other order
// the later checks would see default values and, for instance, refuse page although a queue is
// given.
constexpr SettingRow kSettingRows[] = {
    {"GAV_DISPLAY", EmptyValue::kRead, ReadDisplay,
     "auto | window | terminal | record:DIR | none   (unset or empty: auto)"},
    {"GAV_DRIVER_PATH", EmptyValue::kRead, ReadDriverPath,
     "colon-separated folders searched for HERC.BGI after the current directory "
     "(empty: the current directory only; unset: the installed folders)"},
    {"GAV_CONSOLE", EmptyValue::kAsUnset, ReadConsole,
     "terminal | window   (unset: the window when the display is the window and there is no "
     "terminal)"},
    {"GAV_TERMINAL_GRAPHICS", EmptyValue::kAsUnset,
     ReadWord<kGraphicsWords, &Settings::terminal_graphics>,
     "sixel | kitty | symbols   (unset: ask the terminal)"},
    {"GAV_TERMINAL_COLORS", EmptyValue::kAsUnset,
     ReadWord<kColorsWords, &Settings::terminal_colors>,
     "truecolor | 256 | 16 | 2   (unset: as the terminal says)"},
    {"GAV_TERMINAL_SYMBOLS", EmptyValue::kAsUnset, ReadSymbols,
     "a symbol set in libchafa's selector syntax   (unset: a safe default)"},
    {"GAV_PRINTER", EmptyValue::kAsUnset, ReadPrinter,
     "path of the device or file standing for LPT1, or cups:QUEUE (cups: alone, the default "
     "destination)   (unset: no printer)"},
    {"GAV_PRINTER_FORMAT", EmptyValue::kAsUnset, ReadPrinterFormat,
     "escp | page   (page: CUPS queues only; unset: escp)"},
    {"GAV_PRINTER_STATUS", EmptyValue::kAsUnset, ReadPrinterStatus,
     "two hex digits, the status byte the readiness test reads   (unset: asked of the printer)"},
    {"GAV_SPEAKER", EmptyValue::kRead, ReadSpeaker,
     "auto | bell | none | wav:FILE   (unset or empty: auto)"},
};

}  // namespace

// The span views a constant array that lasts as long as the program, so callers may keep it.
std::span<const SettingRow> SettingRows() {
  return kSettingRows;
}

Settings ReadSettings(const Environment& environment, const SymbolsCheck& check_symbols) {
  Settings settings;
  for (const SettingRow& row : kSettingRows) {
    // A string_view promises no terminating zero, so the name is copied before it is passed on as
    // a C string.
    const std::string name(row.name);
    const char* text = environment(name.c_str());
    // Skipping leaves the field at its default. An empty value of a kRead row still reaches its
    // reader, which is how an empty GAV_DRIVER_PATH becomes an empty list instead of nullopt.
    if (text == nullptr || (*text == '\0' && row.empty == EmptyValue::kAsUnset)) continue;
    // The SettingValue only views the text, so a reader must copy whatever it keeps, as the ones
    // above do with std::string.
    row.read(SettingValue{row.name, text, check_symbols}, settings);
  }
  return settings;
}

}  // namespace gav
