/*
 * Checks how gav's environment variables become a Settings value: the defaults, the words
 * accepted, the pairs that depend on each other, and the refusals. From turns a map into the
 * lookup function ReadSettings takes, so the tests leave the process's own environment alone. A
 * value that cannot be used comes out as a SettingError, and the tests read its message. Reading
 * can touch the file system, as a record display creates its directory. Window and terminal
 * graphics depend on the build, and the tests concerned allow for a build without them.
 */
#include "wiring/linux/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "wiring/linux/display_choice.h"
#include "wiring/linux/linux_devices.h"

namespace gav {
namespace {

// The map is captured by copy because callers pass temporaries; the pointers handed out point into
// that copy and last as long as the function object. Like getenv it gives null for an unset
// variable and "" for an empty one, a difference some settings rely on.
Environment From(const std::map<std::string, std::string>& variables) {
  return [variables](const char* name) -> const char* {
    const auto it = variables.find(name);
    return it == variables.end() ? nullptr : it->second.c_str();
  };
}

// A file that cannot be opened gives an empty string, so callers have to check for that before
// they search the text.
std::string SourceText(const char* relative_path) {
  std::ifstream in(std::string(GAV_SOURCE_DIR) + "/" + relative_path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A variable gav reads but the user cannot find: each name asked of the
// environment is a row of the table and has its entry in the manual page
// (.B NAME) and in README.md's table (| `NAME` |).
TEST(Settings, EveryVariableReadIsARowAndDocumented) {
  std::vector<std::string> asked;
  // The lookup notes each name and answers null, so the reading runs to its end with nothing set
  // and asks for its variables on the way.
  ReadSettings([&asked](const char* name) -> const char* {
    asked.emplace_back(name);
    return nullptr;
  });
  // Fatal, because the loop below uses one index for both lists. It also catches a row that is
  // never asked for and a name asked for twice.
  ASSERT_EQ(asked.size(), SettingRows().size());
  const std::string manual = SourceText("docs/gav.1");
  const std::string readme = SourceText("README.md");
  ASSERT_FALSE(manual.empty());
  ASSERT_FALSE(readme.empty());
  for (std::size_t i = 0; i < asked.size(); ++i) {
    SCOPED_TRACE(asked[i]);
    // The comparison is by position, so the rows of the table have to stand in the order in which
    // the variables are read.
    EXPECT_EQ(SettingRows()[i].name, asked[i]);
    EXPECT_TRUE(asked[i].starts_with("GAV_"));
    // The line breaks on both sides ask for the whole name: the entry of GAV_PRINTER_STATUS cannot
    // pass for that of GAV_PRINTER.
    EXPECT_NE(manual.find("\n.B " + asked[i] + "\n"), std::string::npos);
    EXPECT_NE(readme.find("| `" + asked[i] + "` |"), std::string::npos);
    EXPECT_FALSE(SettingRows()[i].help.empty());
    EXPECT_EQ(SettingRows()[i].help.find('\n'), std::string_view::npos);
  }
}

// Settings with an automatic choice start at kAuto, while the optional ones stay without a value,
// which keeps "not set" apart from every value a user can give.
TEST(Settings, NothingSetGivesTheDefaults) {
  const Settings settings = ReadSettings(From({}));
  EXPECT_EQ(settings.display, DisplayKind::kAuto);
  EXPECT_FALSE(settings.driver_path.has_value());
  EXPECT_FALSE(settings.terminal_graphics.has_value());
  EXPECT_FALSE(settings.printer.path.has_value());
  EXPECT_FALSE(settings.printer.status.has_value());
  EXPECT_EQ(settings.speaker, SpeakerKind::kAuto);
}

TEST(Settings, EveryWordIsRead) {
  const Settings settings = ReadSettings(From({{"GAV_DISPLAY", "terminal"},
                                               {"GAV_TERMINAL_GRAPHICS", "kitty"},
                                               {"GAV_PRINTER", "/dev/usb/lp0"},
                                               {"GAV_PRINTER_STATUS", "2a"},
                                               {"GAV_SPEAKER", "bell"},
                                               {"GAV_DRIVER_PATH", "/opt/gav:/srv"}}));
  EXPECT_EQ(settings.display, DisplayKind::kTerminal);
  EXPECT_EQ(settings.terminal_graphics, TerminalGraphics::kKitty);
  EXPECT_EQ(settings.printer.path, "/dev/usb/lp0");
  // The two digits are read as hex without a prefix, and small letters will do: "2a" is 2Ah, 42 in
  // decimal.
  EXPECT_EQ(settings.printer.status, 0x2A);
  EXPECT_EQ(settings.speaker, SpeakerKind::kBell);
  EXPECT_EQ(settings.driver_path, "/opt/gav:/srv");
}

// An empty value counts as set here, unlike an empty GAV_TERMINAL_SYMBOLS, which is read as unset.
TEST(Settings, AnEmptyDriverPathIsKeptApartFromAnUnsetOne) {
  EXPECT_EQ(ReadSettings(From({{"GAV_DRIVER_PATH", ""}})).driver_path, "");
}

TEST(Settings, TerminalColoursAndSymbols) {
  const struct {
    const char* value;
    TerminalColors colors;
  } depths[] = {{"truecolor", TerminalColors::kTrueColor},
                {"256", TerminalColors::kColors256},
                {"16", TerminalColors::kColors16},
                {"2", TerminalColors::kMonochrome}};
  for (const auto& depth : depths) {
    SCOPED_TRACE(depth.value);
    EXPECT_EQ(ReadSettings(From({{"GAV_TERMINAL_COLORS", depth.value}})).terminal_colors,
              depth.colors);
  }
  // The check for symbol sets is handed in from outside. In a build without terminal graphics it
  // is empty, and the text is then taken as it stands, so the expected result is the same in both.
  const Settings symbols = ReadSettings(From({{"GAV_TERMINAL_SYMBOLS", "block+border-diagonal"}}),
                                        TerminalSymbolsCheck());
  EXPECT_EQ(symbols.terminal_symbols, "block+border-diagonal");
  EXPECT_FALSE(symbols.terminal_colors.has_value());
  EXPECT_FALSE(ReadSettings(From({{"GAV_TERMINAL_SYMBOLS", ""}})).terminal_symbols.has_value());
}

// Only a value that begins with "cups:" names a queue, so "./cups:x" is the way to write to a file
// of that name. Path and queue exclude each other, and "cups:" alone gives a queue that is set but
// empty, not nullopt. Without GAV_PRINTER_FORMAT the format is kEscp for both kinds.
TEST(Settings, PrinterNamesAFileOrACupsQueue) {
  struct Case {
    std::map<std::string, std::string> variables;
    std::optional<std::string> path;
    std::optional<std::string> queue;
    PrinterFormat format;
  };
  const Case cases[] = {
      {{{"GAV_PRINTER", "printer.prn"}}, "printer.prn", std::nullopt, PrinterFormat::kEscp},
      {{{"GAV_PRINTER", "cups:Epson_LQ"}}, std::nullopt, "Epson_LQ", PrinterFormat::kEscp},
      {{{"GAV_PRINTER", "cups:"}}, std::nullopt, "", PrinterFormat::kEscp},
      {{{"GAV_PRINTER", "cups:laser"}, {"GAV_PRINTER_FORMAT", "page"}},
       std::nullopt,
       "laser",
       PrinterFormat::kPage},
      {{{"GAV_PRINTER", "cups:lq"}, {"GAV_PRINTER_FORMAT", "escp"}},
       std::nullopt,
       "lq",
       PrinterFormat::kEscp},
      {{{"GAV_PRINTER", "./cups:x"}}, "./cups:x", std::nullopt, PrinterFormat::kEscp},
  };
  for (const Case& row : cases) {
    const Settings settings = ReadSettings(From(row.variables));
    EXPECT_EQ(settings.printer.path, row.path);
    EXPECT_EQ(settings.printer.queue, row.queue);
    EXPECT_EQ(settings.printer.format, row.format);
  }
}

// Two ways to lack a queue: no printer at all, and a printer that is a file. The message has to
// begin with the variable and its value, so the user sees which of the two settings was refused.
TEST(Settings, PageFormatNeedsACupsQueue) {
  for (const std::map<std::string, std::string>& variables :
       {std::map<std::string, std::string>{{"GAV_PRINTER_FORMAT", "page"}},
        std::map<std::string, std::string>{{"GAV_PRINTER", "/dev/usb/lp0"},
                                           {"GAV_PRINTER_FORMAT", "page"}}}) {
    try {
      ReadSettings(From(variables));
      // Reached only when nothing was thrown. FAIL also returns from the test, so the second case
      // is not tried after the first has failed.
      FAIL() << "page accepted without a queue";
    } catch (const SettingError& error) {
      EXPECT_TRUE(error.message.starts_with("GAV_PRINTER_FORMAT=page: ")) << error.message;
    }
  }
}

TEST(Settings, RecordCreatesTheMissingDirectory) {
  const std::filesystem::path base = ::testing::TempDir() + "/gav-settings-record";
  // A directory left by an earlier run would let the test pass without anything being created.
  std::filesystem::remove_all(base);
  // Two levels are missing below the base, which is missing too, so creating just the last one
  // would not be enough.
  const std::string directory = (base / "deeper" / "frames").string();
  const Settings settings = ReadSettings(From({{"GAV_DISPLAY", "record:" + directory}}));
  EXPECT_EQ(settings.display, DisplayKind::kRecord);
  EXPECT_EQ(settings.record_directory, directory);
  EXPECT_TRUE(std::filesystem::is_directory(directory));
}

struct BadSetting {
  const char* name;
  const char* variable;
  std::string value;
  // A piece the message must contain somewhere; the rest of the wording is free to change.
  const char* message_part;
  // GoogleTest finds this by argument-dependent lookup and prints the row's name; otherwise it
  // would fall back on dumping the bytes of the struct.
  friend void PrintTo(const BadSetting& setting, std::ostream* out) { *out << setting.name; }
};

// GAV_CONSOLE with each display: the window is the console only where it is the display.
TEST(Settings, ConsoleWindowOnlyWithTheWindowDisplay) {
  // Reading a record display can create its directory, so it is put in the temporary folder and
  // removed at the end. The string must outlive the table, which keeps only a pointer into it.
  const std::string record =
      "record:" + (std::filesystem::temp_directory_path() / "gav-console-record").string();
  const struct {
    const char* display;  // null: unset
    const char* console;
    bool accepted;
    // Compared only when the reading succeeds; in refused rows it is a filler.
    ConsoleKind kind;
  } cases[] = {
      {nullptr, nullptr, true, ConsoleKind::kAuto},
      {nullptr, "", true, ConsoleKind::kAuto},
      {nullptr, "window", true, ConsoleKind::kWindow},
      {"auto", "window", true, ConsoleKind::kWindow},
      {"window", "window", true, ConsoleKind::kWindow},
      {"window", "terminal", true, ConsoleKind::kTerminal},
      {"none", "terminal", true, ConsoleKind::kTerminal},
      {"terminal", "window", false, ConsoleKind::kAuto},
      {"none", "window", false, ConsoleKind::kAuto},
      {record.c_str(), "window", false, ConsoleKind::kAuto},
  };
  for (const auto& row : cases) {
    std::map<std::string, std::string> variables;
    // Null leaves the variable out of the map, while "" sets it to nothing; the first two rows
    // show that both give kAuto.
    if (row.display != nullptr) variables["GAV_DISPLAY"] = row.display;
    if (row.console != nullptr) variables["GAV_CONSOLE"] = row.console;
    SCOPED_TRACE(std::string(row.display ? row.display : "-") + " / " +
                 (row.console ? row.console : "-"));
    try {
      const Settings settings = ReadSettings(From(variables));
      EXPECT_TRUE(row.accepted);
      EXPECT_EQ(settings.console, row.kind);
    } catch (const SettingError& error) {
      // Such a build refuses the window whatever it is paired with, so the row can show nothing
      // about the pairing and is passed over.
      if (error.message.ends_with("this build has no window")) continue;  // a headless build
      EXPECT_FALSE(row.accepted) << error.message;
      EXPECT_TRUE(error.message.starts_with("GAV_CONSOLE=window: ")) << error.message;
      // The refusal has to name the setting that would make the console window possible, not just
      // the one that was wrong.
      EXPECT_NE(error.message.find("GAV_DISPLAY=window"), std::string::npos) << error.message;
      EXPECT_EQ(error.message.find('\n'), std::string::npos);
    }
  }
  // "record:" is seven characters long, so what follows is the directory. remove_all accepts a
  // path that does not exist, so it does not matter whether a row created it.
  std::filesystem::remove_all(record.substr(7));
}

// Makes each row of kBadSettings a test of its own, so one failing row does not hide the others.
class UnusableSetting : public ::testing::TestWithParam<BadSetting> {};

TEST_P(UnusableSetting, RefusedWithOneLineNamingTheVariable) {
  const BadSetting& bad = GetParam();
  const SymbolsCheck check = TerminalSymbolsCheck();
  // An empty check means that nothing can judge a symbol set, so those rows would be accepted and
  // would fail for no fault of the reading.
  if (!check && std::string(bad.variable) == "GAV_TERMINAL_SYMBOLS") {
    GTEST_SKIP() << "a build without terminal graphics takes any symbol set";
  }
  try {
    // Only the one variable is set, so the refusal cannot come from a clash with another.
    ReadSettings(From({{bad.variable, bad.value}}), check);
    FAIL() << "accepted " << bad.value;
  } catch (const SettingError& error) {
    EXPECT_TRUE(error.message.starts_with(bad.variable)) << error.message;
    EXPECT_NE(error.message.find(bad.message_part), std::string::npos) << error.message;
    EXPECT_EQ(error.message.find('\n'), std::string::npos);
    // The message may end up on a terminal, where a raw escape byte from the value would act as a
    // command. Written out as the text \x1b it does no harm, which is what the
    // SymbolsEscapeNotEchoed row expects.
    EXPECT_EQ(error.message.find('\x1b'), std::string::npos);
  }
}

// Several rows sit just beside an accepted value. "0x" and "-8" have the right length for a status
// but are not two hex digits, and "090" would be 90h if a leading zero were dropped. Capitals are
// refused, so words match by exact case. The wav rows depend on the file system: /tmp has to be a
// directory and /nonexistent-folder has to be absent.
const BadSetting kBadSettings[] = {
    {"UnknownDisplayWord", "GAV_DISPLAY", "vga", "expected"},
    {"DisplayWordInCapitals", "GAV_DISPLAY", "WINDOW", "expected"},
    {"RecordWithoutDirectory", "GAV_DISPLAY", "record:", "record:DIR"},
    {"RecordIntoAFile", "GAV_DISPLAY", "record:/dev/null", "/dev/null"},
    {"EscapeSequenceInValueNotEchoed", "GAV_DISPLAY", "\x1b[2Jx", "expected"},
    {"UnknownTerminalGraphics", "GAV_TERMINAL_GRAPHICS", "ascii", "expected"},
    {"ColoursNotADepth", "GAV_TERMINAL_COLORS", "88", "expected truecolor, 256, 16 or 2"},
    {"ColoursAsTermName", "GAV_TERMINAL_COLORS", "256color", "expected"},
    {"ColoursInCapitals", "GAV_TERMINAL_COLORS", "TRUECOLOR", "expected"},
    {"SymbolsUnknownClass", "GAV_TERMINAL_SYMBOLS", "nosuchclass", "nosuchclass"},
    {"SymbolsEscapeNotEchoed", "GAV_TERMINAL_SYMBOLS", "\x1b[2J", "\\x1b[2J"},
    {"UnknownConsole", "GAV_CONSOLE", "tty", "expected terminal or window"},
    {"StatusOneDigit", "GAV_PRINTER_STATUS", "8", "two hex digits"},
    {"StatusThreeDigits", "GAV_PRINTER_STATUS", "090", "two hex digits"},
    {"StatusNotHex", "GAV_PRINTER_STATUS", "0x", "two hex digits"},
    {"StatusSigned", "GAV_PRINTER_STATUS", "-8", "two hex digits"},
    {"QueueWithBlank", "GAV_PRINTER", "cups:my printer", "queue name"},
    {"QueueWithSlash", "GAV_PRINTER", "cups:lq/draft", "queue name"},
    {"QueueWithHash", "GAV_PRINTER", "cups:lq#2", "queue name"},
    {"QueueWithControl", "GAV_PRINTER", "cups:lq\x1b[2J", "queue name"},
    {"QueueTooLong", "GAV_PRINTER", "cups:" + std::string(128, 'q'), "queue name"},
    {"UnknownPrinterFormat", "GAV_PRINTER_FORMAT", "pdf", "expected escp or page"},
    {"PrinterFormatInCapitals", "GAV_PRINTER_FORMAT", "PAGE", "expected escp or page"},
    {"UnknownSpeaker", "GAV_SPEAKER", "beep", "expected"},
    {"WavWithoutFile", "GAV_SPEAKER", "wav:", "wav:FILE"},
    {"WavIntoADirectory", "GAV_SPEAKER", "wav:/tmp", "directory"},
    {"WavInMissingFolder", "GAV_SPEAKER", "wav:/nonexistent-folder/x.wav", "cannot write"},
};

// The row's name becomes part of the test's name, so GoogleTest needs it to be unique and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Table, UnusableSetting, ::testing::ValuesIn(kBadSettings),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
}  // namespace gav
