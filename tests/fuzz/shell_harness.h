// One run of the whole shell on the fakes, with the rules every run must keep
// checked while it runs and after it ends. The shell fuzz target and the soak
// both drive the shell through here.
//
// Checked on the way:
//   at each file menu      Key is FFh and KeyCount at least 1 (a viewing ended)
//   each hard copy         opened and closed once, only with a ready printer,
//                          ESC 3 s, bands of [ESC L nL nH data] CR LF, then
//                          exactly one ESC 2, unless a break cut it after a
//                          band's CR LF; a mode-3 copy advances DitherSeed by
//                          3840 draws a band sent, the others leave it alone
//   console text           no control byte reaches the terminal, and the core
//                          itself writes none below 20h but those of names
//                          it lists
//   display                opened and closed in turn, presented only while open
// Checked at the end: the exit code is one the run could give, with its report
// on standard output exactly when it is an error code, "^C" ended a break,
// and no picture file was changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "picture/picture.h"
#include "platform/pc/visible_text.h"
#include "screen/driver_file.h"
#include "shell/file_menu.h"
#include "shell/gav.h"
#include "shell/globals.h"
#include "shell/help_text.h"
#include "tests/fakes/fakes.h"

namespace gav::testing {

// RandomVariant's state after `draws` more draws, by composing the generator's
// step x -> 134775813 x + 1 (mod 2^32) with itself, so no draw is repeated.
constexpr std::uint32_t SeedAfterDraws(std::uint32_t seed, std::uint64_t draws) {
  std::uint32_t multiplier = 1, increment = 0;                      // the composed map so far
  std::uint32_t step_multiplier = 134775813U, step_increment = 1U;  // the map for 2^k draws
  while (draws != 0) {
    if (draws & 1U) {
      multiplier = multiplier * step_multiplier;
      increment = increment * step_multiplier + step_increment;
    }
    step_increment = step_increment * step_multiplier + step_increment;
    step_multiplier = step_multiplier * step_multiplier;
    draws >>= 1U;
  }
  return seed * multiplier + increment;
}
inline constexpr std::uint64_t kDrawsPerBand = 3840;  // 240 columns x 2 print columns x 8 dots
static_assert(SeedAfterDraws(0, 1) == 1 && SeedAfterDraws(0, 2) == 134775814U &&
              SeedAfterDraws(0, 3) == 3698175007U);
static_assert(SeedAfterDraws(0, kDrawsPerBand) == 2336510208U, "one mode-3 band from state 0");
static_assert(SeedAfterDraws(0, 29 * kDrawsPerBand) == 3558157568U, "one whole mode-3 copy");
static_assert(SeedAfterDraws(0, 2 * 29 * kDrawsPerBand) == 1942903296U, "two whole copies");

struct ShellSetup {
  std::string argument = "FACE.PIC";
  std::vector<std::uint8_t> picture;  // FACE.PIC as stored
  int picture_read_error = 0;
  enum class Driver { kGood, kMissing, kDamaged } driver = Driver::kGood;
  bool memory = true;
  std::uint8_t printer_status = 0x90;
  std::vector<std::string> directory_names;
  std::vector<std::uint8_t> standard_input;
  std::vector<std::uint8_t> keys;
  // Ctrl-Break pressed as the printer takes this byte of the run (counted from 1).
  std::optional<std::size_t> break_at_printer_byte;
};

struct ShellOutcome {
  int exit_code = 0;
  std::size_t hard_copies = 0;
  std::vector<std::string> broken;  // every rule the run broke, in the order found
};

namespace harness {

inline std::string Hex(unsigned value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  do {
    text.insert(text.begin(), kDigits[value % 16]);
    value /= 16;
  } while (value != 0);
  return text + "h";
}

// The fake console, checked at every write.
class CheckingConsole : public Console {
 public:
  CheckingConsole(FakeConsole& screen, const Globals& globals, bool names_clean,
                  std::vector<std::string>& broken)
      : screen_(screen), globals_(globals), names_clean_(names_clean), broken_(broken) {}

  void Write(std::string_view text) override {
    if (text == kMenuLine) {
      ++menus;
      if (globals_.Key != 0xFF) broken_.push_back("menu reached with Key " + Hex(globals_.Key));
      if (globals_.KeyCount < 1)
        broken_.push_back("menu reached with KeyCount " + std::to_string(globals_.KeyCount));
      if (globals_.KeyCount > 1) long_viewing = true;
    }
    visible::ForEachCell(text, [&](std::string_view cell) {
      for (const char c : cell) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte < 0x20 || byte == 0x7F)
          broken_.push_back("control byte " + Hex(byte) + " sent to the terminal");
      }
    });
    if (names_clean_) {
      // Typed characters from 20h up are echoed as they are, 7Fh among them.
      for (const char c : text) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte < 0x20) broken_.push_back("the core wrote control byte " + Hex(byte) + " as text");
      }
    }
    screen_.Write(text);
  }
  void NewLine() override { screen_.NewLine(); }
  void CursorBack() override { screen_.CursorBack(); }
  void ClearScreen() override { screen_.ClearScreen(); }

  int menus = 0;
  bool long_viewing = false;  // a viewing handled more than its ending key

 private:
  FakeConsole& screen_;
  const Globals& globals_;
  bool names_clean_;
  std::vector<std::string>& broken_;
};

// The fake display, checked for open/present/close order.
class CheckingDisplay : public Display {
 public:
  CheckingDisplay(FakeDisplay& display, std::vector<std::string>& broken)
      : display_(display), broken_(broken) {}
  void Open() override {
    if (open_) broken_.push_back("display opened twice");
    open_ = true;
    display_.Open();
  }
  void Present(const HerculesPage& page) override {
    if (!open_) broken_.push_back("page presented while the display is closed");
    ++presents;
    // Only the count matters here; a soak of thousands of runs keeps no frames.
    (void)page;
  }
  void Close() override {
    if (!open_) broken_.push_back("display closed while closed");
    open_ = false;
    display_.Close();
  }
  void SetTitle(std::string_view name) override { display_.SetTitle(name); }
  int presents = 0;

 private:
  FakeDisplay& display_;
  std::vector<std::string>& broken_;
  bool open_ = false;
};

// The recording printer, each hard copy parsed when its channel closes.
class CheckingPrinter : public PrinterPort {
 public:
  CheckingPrinter(RecordingPrinter& printer, const Globals& globals, FakeKeyboard& keyboard,
                  std::optional<std::size_t> break_at_byte, std::vector<std::string>& broken)
      : printer_(printer),
        globals_(globals),
        keyboard_(keyboard),
        break_at_byte_(break_at_byte),
        broken_(broken) {}

  std::uint8_t ReadStatus() override { return printer_.ReadStatus(); }
  void Open() override {
    if (open_) broken_.push_back("printer channel opened twice");
    if (cut_) broken_.push_back("a hard copy after one a break cut");
    if ((printer_.status & 0x08) != 0)
      broken_.push_back("hard copy started with status " + Hex(printer_.status));
    open_ = true;
    start_ = printer_.bytes.size();
    seed_at_start_ = globals_.DitherSeed;
    // The viewing key being acted on names the mode: F1, F2, F3 (or ; < =).
    mode_ = globals_.Key - 0x3A;
    if (mode_ < 1 || mode_ > 3) broken_.push_back("hard copy for key " + Hex(globals_.Key));
    printer_.Open();
  }
  std::uint8_t PrintCharacter(std::uint8_t byte) override {
    if (!open_) broken_.push_back("byte sent while the printer channel is closed");
    if (break_at_byte_ && printer_.bytes.size() + 1 == *break_at_byte_) {
      keyboard_.RequestBreak();
      requested_at_ = printer_.bytes.size();
    }
    return printer_.PrintCharacter(byte);
  }
  void Close() override {
    if (!open_) broken_.push_back("printer channel closed while closed");
    open_ = false;
    ++copies;
    printer_.Close();
    CheckCopy();
  }
  std::size_t copies = 0;

 private:
  void Break(std::string what) {
    broken_.push_back("hard copy " + std::to_string(copies) + ": " + std::move(what));
  }

  void CheckCopy() {
    const std::span<const std::uint8_t> stream(printer_.bytes.data() + start_,
                                               printer_.bytes.size() - start_);
    const bool break_pending = keyboard_.BreakPending();
    std::size_t at = 0;
    const auto take = [&](std::uint8_t expected, const char* what) {
      if (at >= stream.size() || stream[at] != expected) {
        Break(std::string("expected ") + what + " at offset " + std::to_string(at));
        return false;
      }
      ++at;
      return true;
    };
    const std::uint8_t spacing = mode_ == 1 ? 0x0B : 0x17;
    if (!take(0x1B, "ESC") || !take(0x33, "3") || !take(spacing, "the line spacing")) return;
    const std::size_t largest_bands = mode_ == 1 ? 116 : mode_ == 2 ? 58 : 29;
    const std::size_t largest_count = mode_ == 3 ? 480 : 960;
    std::size_t bands = 0;
    bool ended = false;
    while (at < stream.size()) {
      if (bands > 0 && stream.size() - at == 2 && stream[at] == 0x1B && stream[at + 1] == 0x32) {
        at += 2;
        ended = true;
        break;
      }
      if (stream[at] == 0x1B) {
        if (!take(0x1B, "ESC") || !take(0x4C, "L")) return;
        if (stream.size() - at < 2) return Break("band header cut");
        const std::size_t count = stream[at] + 256U * stream[at + 1];
        at += 2;
        if (count == 0 || count > largest_count)
          return Break("band of " + std::to_string(count) + " column bytes");
        if (stream.size() - at < count) return Break("band data cut");
        if (stream[at + count - 1] == 0) Break("a band sent a trailing blank column");
        at += count;
      }
      if (!take(0x0D, "CR") || !take(0x0A, "LF")) return;
      ++bands;
      if (bands > largest_bands) return Break("more bands than the mode has");
    }
    if (at != stream.size()) return Break("bytes after ESC 2");
    if (!ended && !break_pending) Break("ended without ESC 2 and without a break");
    // A break that came while ESC 2 itself was sent is acted on after the copy.
    const bool during_end = requested_at_ && *requested_at_ + 2 >= printer_.bytes.size();
    if (ended && break_pending && !during_end) Break("ESC 2 sent although a break came first");
    if (!ended) cut_ = true;
    const std::uint32_t expected_seed =
        mode_ == 3 ? SeedAfterDraws(seed_at_start_, kDrawsPerBand * bands) : seed_at_start_;
    if (globals_.DitherSeed != expected_seed)
      Break("DitherSeed " + std::to_string(globals_.DitherSeed) + " after " +
            std::to_string(bands) + " bands in mode " + std::to_string(mode_) + ", expected " +
            std::to_string(expected_seed));
  }

  RecordingPrinter& printer_;
  const Globals& globals_;
  FakeKeyboard& keyboard_;
  std::optional<std::size_t> break_at_byte_;
  std::optional<std::size_t> requested_at_;  // the printer byte during which the break came
  std::vector<std::string>& broken_;
  bool open_ = false;
  bool cut_ = false;
  std::size_t start_ = 0;
  std::uint32_t seed_at_start_ = 0;
  int mode_ = 0;
};

inline bool Clean(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x20) return false;
  }
  return true;
}

inline bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace harness

inline bool operator==(const FakeFileSystem::File& a, const FakeFileSystem::File& b) {
  return a.bytes == b.bytes && a.open_error == b.open_error && a.read_error == b.read_error &&
         a.close_error == b.close_error;
}

// Runs the shell once. Globals may carry DitherSeed and the line buffer over
// from an earlier run of the same process; a fresh Globals is a new start.
inline ShellOutcome RunCheckedShell(const ShellSetup& setup, Globals& globals) {
  using namespace harness;
  ShellOutcome outcome;
  std::vector<std::string>& broken = outcome.broken;
  FakeDevices fakes;
  fakes.keyboard = FakeKeyboard(setup.keys);
  fakes.memory.available = setup.memory;
  fakes.printer.status = setup.printer_status;
  fakes.directory.names = setup.directory_names;
  fakes.files.standard_input = setup.standard_input;
  if (setup.driver != ShellSetup::Driver::kMissing) {
    std::vector<std::uint8_t> driver = HercDriverFile();
    if (setup.driver == ShellSetup::Driver::kDamaged) driver[driver.size() / 2] ^= 0x40;
    fakes.files.files["HERC.BGI"].bytes = driver;
  }
  fakes.files.files["FACE.PIC"].bytes = setup.picture;
  fakes.files.files["FACE.PIC"].read_error = setup.picture_read_error;
  fakes.files.files["HOUSE.PIC"].bytes.assign(kPictureBytes, 0x35);
  const auto stored = fakes.files.files;

  bool names_clean = Clean(setup.argument);
  for (const std::string& name : setup.directory_names) names_clean = names_clean && Clean(name);
  CheckingConsole console(fakes.console, globals, names_clean, broken);
  CheckingDisplay display(fakes.display, broken);
  CheckingPrinter printer(fakes.printer, globals, fakes.keyboard, setup.break_at_printer_byte,
                          broken);
  const Devices devices{fakes.keyboard,  console,    display,       fakes.files,
                        fakes.directory, printer,    fakes.speaker, fakes.standard_output,
                        fakes.memory,    fakes.files};

  const std::uint32_t seed_before = globals.DitherSeed;
  outcome.exit_code = RunGav(setup.argument, globals, devices);
  outcome.hard_copies = printer.copies;
  const int code = outcome.exit_code;
  const std::string& report = fakes.standard_output.text;
  const std::string& screen = fakes.console.transcript;

  // A read error's code may be any number, 1, 203 and 255 among them.
  const bool read_error = setup.picture_read_error != 0 && code == setup.picture_read_error;
  const bool file_error = code == 2 || code == 100 || code == 203 || read_error;
  if (code != 0 && code != 1 && code != 255 && !file_error)
    broken.push_back("exit code " + std::to_string(code) + " no run can give");
  if (file_error != !report.empty())
    broken.push_back("report \"" + report + "\" with exit code " + std::to_string(code));
  if (file_error && !EndsWith(report, ".\r\n")) broken.push_back("report line \"" + report + "\"");
  if (code == 203 && !read_error && (setup.memory || !fakes.files.opened.empty()))
    broken.push_back("203 although memory was there or a file was opened");
  if (code == 1 && !file_error &&
      (setup.driver == ShellSetup::Driver::kGood ||
       !EndsWith(screen, "BGI Error: Graphics not initialized (use InitGraph)\r\n")))
    broken.push_back("exit code 1 without the graphics library's report");
  const bool break_exit = code == 255 && !file_error;
  if (break_exit && !EndsWith(screen, "^C\r\n")) broken.push_back("break without ^C");
  if (break_exit && fakes.keyboard.KeysLeft() != 0) broken.push_back("break left keys waiting");
  if (code == 0 && !setup.argument.empty() && console.menus == 0)
    broken.push_back("exit code 0 without a file menu");
  const bool hint = EndsWith(screen, std::string(kClosingHint) + "\r\n");
  if (code == 0 && !setup.argument.empty() && hint == console.long_viewing)
    broken.push_back(hint ? "closing hint after a viewing of more than one key"
                          : "no closing hint although every viewing ended at its first key");
  if (printer.copies == 0 && globals.DitherSeed != seed_before)
    broken.push_back("DitherSeed moved without a hard copy");
  if (fakes.files.files != stored) broken.push_back("a file was changed");
  if (fakes.printer.opens != fakes.printer.closes) broken.push_back("printer left open");
  if (fakes.speaker.sounding != 0) broken.push_back("speaker left sounding");
  return outcome;
}

}  // namespace gav::testing
