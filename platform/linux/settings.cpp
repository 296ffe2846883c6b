/*
 * Turns the environment into one Settings value, checking each variable as it is read.
 * ReadSettings walks the variables in a fixed order, and the first unusable value leaves through
 * Refuse as a SettingError, so the ones after it are not looked at. The order matters: the console
 * check reads the display already chosen, and the printer format check reads the queue already
 * chosen. Most of the work only reads, but a record directory is created on the way and stays even
 * when a later variable is refused.
 */
#include "platform/linux/settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/linux/linux_devices.h"

namespace gav {

namespace {

// Gives one line of the form NAME=value: reason. A newline in the value becomes '?', so the
// message cannot break in two. Callers rely on this never returning: the code after a call takes
// the value as good.
[[noreturn]] void Refuse(const char* variable, std::string_view value, std::string_view why) {
  std::string message = variable;
  message += "=";
  // The value is echoed for the user; control characters would reach the terminal as sequences.
  for (const char c : value) {
    // Where char is signed, bytes from 80h up would compare as less than 20h and turn into '?';
    // the cast lets UTF-8 text through whole.
    const auto byte = static_cast<unsigned char>(c);
    message += (byte < 0x20 || byte == 0x7F) ? '?' : c;
  }
  message += ": ";
  message += why;
  throw SettingError{message};
}

// Keeps unset apart from empty, which some variables treat differently. The view points into the
// environment's own storage, so whatever Settings keeps is copied into a string.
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
    // Searching from position + 1 steps over a leading slash: "/a/b" gives "/a", then "/a/b". At
    // the last component find returns npos, substr takes the whole path, and the loop ends after
    // that mkdir.
    position = directory.find('/', position + 1);
    partial = directory.substr(0, position);
    if (partial.empty()) continue;
    // EEXIST is accepted whatever the existing entry is, even a plain file, so the stat after the
    // loop must still confirm that the full path is a directory.
    if (::mkdir(partial.c_str(), 0777) != 0 && errno != EEXIST) {
      Refuse(variable, value,
             std::string("cannot create ") + partial + ": " + std::strerror(errno));
    }
  }
  struct stat status {};
  if (::stat(directory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
    Refuse(variable, value, "not a directory");
  }
  // Making a file in a directory takes search permission as well as write permission.
  if (::access(directory.c_str(), W_OK | X_OK) != 0) {
    Refuse(variable, value, std::string("cannot write there: ") + std::strerror(errno));
  }
}

// The WAV file must be writable; an existing file is replaced only when gav writes it.
void CheckWavPath(const char* variable, std::string_view value, const std::string& path) {
  if (path.empty()) Refuse(variable, value, "wav: needs a file, as wav:FILE");
  struct stat status {};
  // An existing file needs only its own write permission, so the folder is not consulted. When
  // stat fails, the folder must allow a new file instead.
  if (::stat(path.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) Refuse(variable, value, "is a directory");
    if (::access(path.c_str(), W_OK) != 0) {
      Refuse(variable, value, std::string("cannot write: ") + std::strerror(errno));
    }
    return;
  }
  const std::size_t slash = path.rfind('/');
  // The slash is kept so that a file in the root has a folder to test: "/x.wav" gives "/",
  // "a/x.wav" gives "a/", and "x.wav" gives ".".
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    Refuse(variable, value, std::string("cannot write in ") + folder + ": " + std::strerror(errno));
  }
}

// The names CUPS gives queues: printable, no blanks, no / \ # ' or ".
bool IsQueueName(std::string_view name) {
  // The limit counts bytes, not characters. Bytes from 80h up pass the tests below, and so does an
  // empty name: a bare "cups:" leaves the queue set but empty.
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

}  // namespace

Settings ReadSettings(const Environment& environment, const SymbolsCheck& check_symbols) {
  Settings settings;

  if (const auto value = Value(environment, "GAV_DISPLAY")) {
    constexpr std::string_view kRecord = "record:";
    if (*value == "auto" || value->empty()) {
      settings.display = DisplayKind::kAuto;
    } else if (*value == "window") {
      settings.display = DisplayKind::kWindow;
    } else if (*value == "terminal") {
      settings.display = DisplayKind::kTerminal;
    } else if (*value == "none") {
      settings.display = DisplayKind::kNone;
    } else if (value->starts_with(kRecord)) {
      settings.display = DisplayKind::kRecord;
      settings.record_directory = std::string(value->substr(kRecord.size()));
      PrepareRecordDirectory("GAV_DISPLAY", *value, settings.record_directory);
    } else {
      Refuse("GAV_DISPLAY", *value, "expected auto, window, terminal, record:DIR or none");
    }
  }

  // Every value is a usable list: a folder that is not there finds no driver.
  if (const auto value = Value(environment, "GAV_DRIVER_PATH")) {
    // An empty value is stored too, where the console, terminal and printer variables take empty
    // as unset.
    settings.driver_path = std::string(*value);
  }

  if (const auto value = Value(environment, "GAV_CONSOLE"); value && !value->empty()) {
    if (*value == "terminal") {
      settings.console = ConsoleKind::kTerminal;
    } else if (*value == "window") {
      settings.console = ConsoleKind::kWindow;
    } else {
      Refuse("GAV_CONSOLE", *value, "expected terminal or window");
    }
    // The window is the console only as the monitor that also shows the pictures.
    if (settings.console == ConsoleKind::kWindow && settings.display != DisplayKind::kAuto &&
        settings.display != DisplayKind::kWindow) {
      // By now GAV_DISPLAY has been read; the terminal, record and none displays all end here.
      Refuse("GAV_CONSOLE", *value, "the window console needs GAV_DISPLAY=window (or auto)");
    }
#if !GAV_HAVE_WINDOW
    // Only the console is refused for want of a window. GAV_DISPLAY=window passes, as
    // ChooseDisplay has other displays standing by.
    if (settings.console == ConsoleKind::kWindow) {
      Refuse("GAV_CONSOLE", *value, "this build has no window");
    }
#endif
  }

  if (const auto value = Value(environment, "GAV_TERMINAL_GRAPHICS"); value && !value->empty()) {
    if (*value == "sixel") {
      settings.terminal_graphics = TerminalGraphics::kSixel;
    } else if (*value == "kitty") {
      settings.terminal_graphics = TerminalGraphics::kKitty;
    } else if (*value == "symbols") {
      settings.terminal_graphics = TerminalGraphics::kSymbols;
    } else {
      Refuse("GAV_TERMINAL_GRAPHICS", *value, "expected sixel, kitty or symbols");
    }
  }

  if (const auto value = Value(environment, "GAV_TERMINAL_COLORS"); value && !value->empty()) {
    if (*value == "truecolor") {
      settings.terminal_colors = TerminalColors::kTrueColor;
    } else if (*value == "256") {
      settings.terminal_colors = TerminalColors::kColors256;
    } else if (*value == "16") {
      settings.terminal_colors = TerminalColors::kColors16;
    } else if (*value == "2") {
      settings.terminal_colors = TerminalColors::kMonochrome;
    } else {
      Refuse("GAV_TERMINAL_COLORS", *value, "expected truecolor, 256, 16 or 2");
    }
  }

  if (const auto value = Value(environment, "GAV_TERMINAL_SYMBOLS"); value && !value->empty()) {
    std::string selectors(*value);
    // Without a checker the selectors are taken as they are; with one, an empty complaint means
    // they are accepted.
    if (check_symbols) {
      const std::string complaint = check_symbols(selectors);
      if (!complaint.empty()) Refuse("GAV_TERMINAL_SYMBOLS", *value, complaint);
    }
    settings.terminal_symbols = std::move(selectors);
  }

  if (const auto value = Value(environment, "GAV_PRINTER"); value && !value->empty()) {
    constexpr std::string_view kCups = "cups:";
    if (value->starts_with(kCups)) {
      const std::string_view queue = value->substr(kCups.size());
      if (!IsQueueName(queue)) {
        Refuse("GAV_PRINTER", *value,
               "a queue name is up to 127 printable characters without blanks, / \\ # ' or \"");
      }
      settings.printer_queue = std::string(queue);
    } else {
      // Anything without the prefix is a path, not checked here. A file whose name begins with
      // "cups:" can still be given as "./cups:name".
      settings.printer_path = std::string(*value);
    }
  }

  if (const auto value = Value(environment, "GAV_PRINTER_FORMAT"); value && !value->empty()) {
    if (*value == "escp") {
      settings.printer_format = PrinterFormat::kEscp;
    } else if (*value == "page") {
      // Tests whether a queue was set, not whether its name is empty, so this block must stay
      // after the GAV_PRINTER one.
      if (!settings.printer_queue) {
        Refuse("GAV_PRINTER_FORMAT", *value,
               "page prints only on a CUPS queue (GAV_PRINTER=cups:QUEUE)");
      }
      settings.printer_format = PrinterFormat::kPage;
    } else {
      Refuse("GAV_PRINTER_FORMAT", *value, "expected escp or page");
    }
  }

  if (const auto value = Value(environment, "GAV_PRINTER_STATUS"); value && !value->empty()) {
    // The length is tested before indexing, and a wrong length shares HexDigit's -1, so "9" and
    // "0x90" are refused alike.
    const int high = value->size() == 2 ? HexDigit((*value)[0]) : -1;
    const int low = value->size() == 2 ? HexDigit((*value)[1]) : -1;
    if (high < 0 || low < 0) {
      Refuse("GAV_PRINTER_STATUS", *value,
             "expected a status byte as two hex digits, such as 90 or 08");
    }
    // "90" gives 9 * 16 + 0 = 144, and the largest, "FF", gives 255, so the result always fits the
    // byte.
    settings.printer_status = static_cast<std::uint8_t>(high * 16 + low);
  }

  if (const auto value = Value(environment, "GAV_SPEAKER")) {
    constexpr std::string_view kWav = "wav:";
    if (*value == "auto" || value->empty()) {
      settings.speaker = SpeakerKind::kAuto;
    } else if (*value == "bell") {
      settings.speaker = SpeakerKind::kBell;
    } else if (*value == "none") {
      settings.speaker = SpeakerKind::kNone;
    } else if (value->starts_with(kWav)) {
      settings.speaker = SpeakerKind::kWav;
      settings.wav_path = std::string(value->substr(kWav.size()));
      // Checks permissions without creating or truncating the file, so a refused setting leaves an
      // earlier recording as it was.
      CheckWavPath("GAV_SPEAKER", *value, settings.wav_path);
    } else {
      Refuse("GAV_SPEAKER", *value, "expected auto, bell, none or wav:FILE");
    }
  }

  return settings;
}

}  // namespace gav
