// The line input on arbitrary key streams: prompt after prompt, one line
// buffer for the run, until the keys run out and the keyboard answers with
// a break request.
//
// The screen is checked as the user sees it: when a line ends, the cells
// from the prompt to the cursor hold exactly the line returned, and
// nothing typed and erased is left beyond it.
#include <string>
#include <string_view>

#include "runtime/program_end.h"
#include "shell/line_input.h"
#include "tests/fakes/fakes.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/fuzz_targets.h"

namespace gav::fuzz {
namespace {

// One screen line from the prompt on; the cursor never leaves it.
class LineScreen : public Console {
 public:
  void Write(std::string_view text) override {
    for (const char c : text) {
      Require(static_cast<std::uint8_t>(c) >= 0x20, "a control byte echoed");
      if (cursor_ == cells.size()) {
        cells += c;
      } else {
        cells[cursor_] = c;
      }
      ++cursor_;
    }
  }
  void NewLine() override { ended = true; }
  void CursorBack() override {
    Require(cursor_ > 0, "the cursor went back past the prompt");
    --cursor_;
  }
  void ClearScreen() override { Require(false, "the line input cleared the screen"); }

  void Start() {
    cells.clear();
    cursor_ = 0;
    ended = false;
  }
  std::string_view UpToCursor() const { return std::string_view(cells).substr(0, cursor_); }
  std::string_view PastCursor() const { return std::string_view(cells).substr(cursor_); }

  std::string cells;
  bool ended = false;

 private:
  std::size_t cursor_ = 0;
};

}  // namespace

void FuzzLineInput(std::span<const std::uint8_t> input) {
  testing::FakeKeyboard keyboard(std::vector<std::uint8_t>(input.begin(), input.end()));
  LineScreen screen;
  const ConsolePort port{keyboard, screen};
  LineInputBuffer buffer;
  std::size_t lines = 0;
  try {
    for (;;) {
      screen.Start();
      const std::string line = ReadLine(port, buffer);
      ++lines;
      Require(screen.ended, "a line returned without its line end");
      Require(line.size() <= kLineInputMaximum, "a line longer than 126 characters");
      Require(buffer.length == line.size(), "the buffer's length is not the line's");
      Require(buffer.bytes[line.size()] == 0x0D, "the line is not ended by CR in the buffer");
      for (const char c : line)
        Require(static_cast<std::uint8_t>(c) >= 0x20, "a control character in a line");
      Require(screen.UpToCursor() == line, "the screen does not show the line returned");
      Require(screen.PastCursor().find_first_not_of(' ') == std::string_view::npos,
              "an erased character is still on the screen");
      Require(lines <= input.size(), "a line without a key");
    }
  } catch (const ProgramExit& exit) {
    Require(exit.code == 255, "the break ended with another code");
    Require(keyboard.KeysLeft() == 0, "keys left after the break");
  }
}

}  // namespace gav::fuzz
