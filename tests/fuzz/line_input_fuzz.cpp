// The line input on arbitrary key streams: prompt after prompt, one line
// buffer for the run, until the keys run out and the keyboard answers with
// a break request.
//
// The screen is checked as the user sees it: when a line ends, the cells
// from the prompt to the cursor show exactly the line returned, as the
// console shows any text (a wide character in two cells, a combining mark
// with its letter), and nothing typed and erased is left beyond it. Every
// character sent is visible text, and the cursor never goes past the 126th
// cell. Where a line was typed without Ctrl-D or Ctrl-F and never came near
// its limits, the line returned is the bytes typed, as Backspace and Esc
// left them.
#include <string>
#include <string_view>
#include <vector>

#include "platform/display_width.h"
#include "platform/pc/visible_text.h"
#include "platform/utf8.h"
#include "runtime/program_end.h"
#include "shell/line_input.h"
#include "tests/fakes/fakes.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/fuzz_targets.h"

namespace gav::fuzz {
namespace {

// The shown form of a text, cell by cell: each cell holds what a character
// sent there (the right half of a wide one holds nothing), a combining mark
// joins the cell before it.
class Cells {
 public:
  void Put(std::size_t cursor, const visible::ConsoleCharacter& character) {
    Require(character.shown.find_first_of(kControls) == std::string_view::npos,
            "a control byte echoed");
    const Utf8Character decoded = DecodeUtf8(character.shown);
    Require(decoded.length == character.shown.size() && DisplayWidth(decoded.code_point) >= 0,
            "an echo that is not one visible character");
    if (character.cells == 0) {
      Require(cursor > 0, "a combining mark with nothing before it in the line");
      cells_[cursor - 1] += character.shown;
      return;
    }
    for (int cell = 0; cell < character.cells; ++cell) {
      if (cursor + cell >= cells_.size()) cells_.resize(cursor + cell + 1);
      cells_[cursor + cell] = cell == 0 ? std::string(character.shown) : std::string();
    }
  }
  std::string Joined(std::size_t from, std::size_t to) const {
    std::string text;
    for (std::size_t cell = from; cell < to && cell < cells_.size(); ++cell) text += cells_[cell];
    return text;
  }
  std::size_t Size() const { return cells_.size(); }
  void Clear() { cells_.clear(); }

 private:
  static constexpr std::string_view kControls{
      "\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f"
      "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1a\x1b\x1c\x1d\x1e\x1f\x7f",
      33};
  std::vector<std::string> cells_;
};

// One screen line from the prompt on; the cursor never leaves it.
class LineScreen : public Console {
 public:
  void Write(std::string_view text) override {
    visible::ForEachCharacter(text, [&](const visible::ConsoleCharacter& character) {
      cells_.Put(cursor_, character);
      cursor_ += static_cast<std::size_t>(character.cells);
    });
    // The break's "^C" may follow a full line; an echo never passes it.
    if (text != "^C") Require(cursor_ <= kLineInputMaximum, "the echo went past the 126th cell");
  }
  void NewLine() override { ended = true; }
  void CursorBack() override {
    Require(cursor_ > 0, "the cursor went back past the prompt");
    --cursor_;
  }
  void ClearScreen() override { Require(false, "the line input cleared the screen"); }

  void Start() {
    cells_.Clear();
    cursor_ = 0;
    ended = false;
  }
  std::string UpToCursor() const { return cells_.Joined(0, cursor_); }
  std::string PastCursor() const { return cells_.Joined(cursor_, cells_.Size()); }

  bool ended = false;

 private:
  Cells cells_;
  std::size_t cursor_ = 0;
};

// The line as the console shows it.
std::string Shown(std::string_view line) {
  std::string text;
  visible::ForEachCell(line, [&](std::string_view shown) { text += shown; });
  return text;
}

// What a line's keys leave typed, as the line input's header describes the
// keys, while the line stays clear of its limits and holds no copy from the
// line before: then the line returned must be these bytes.
class TypedBytes {
 public:
  void Key(std::uint8_t key) {
    if (key == 0x08 || key == 0x13) {
      EraseLast();
    } else if (key == 0x1B || key == 0x01) {
      text_.clear();
    } else if (key == 0x04 || key == 0x06) {
      known_ = false;
    } else if (key >= 0x20) {
      text_ += static_cast<char>(key);
    }
    // Near the limits a character is refused, and a combining mark with no
    // letter before it is never taken.
    if (visible::CellCount(text_) > kLineInputMaximum || text_.size() > kLineInputBytes ||
        (!text_.empty() && visible::NextCharacter(text_).cells == 0))
      known_ = false;
  }
  bool Known() const { return known_; }
  const std::string& Text() const { return text_; }

 private:
  // The last character that fills a cell, with the marks that join it.
  void EraseLast() {
    std::vector<visible::ConsoleCharacter> characters;
    visible::ForEachCharacter(text_, [&](const visible::ConsoleCharacter& character) {
      characters.push_back(character);
    });
    while (!characters.empty()) {
      const visible::ConsoleCharacter last = characters.back();
      characters.pop_back();
      text_.resize(text_.size() - last.length);
      if (last.cells > 0) break;
    }
  }

  std::string text_;
  bool known_ = true;
};

// Each line's keys, in the order the lines are read: a line ends at Enter,
// and the byte after a 0 is an extended key's scan code.
std::vector<TypedBytes> TypedLines(std::span<const std::uint8_t> keys) {
  std::vector<TypedBytes> lines(1);
  for (std::size_t index = 0; index < keys.size(); ++index) {
    if (keys[index] == 0) {
      ++index;
    } else if (keys[index] == 0x0D) {
      lines.emplace_back();
    } else {
      lines.back().Key(keys[index]);
    }
  }
  return lines;
}

}  // namespace

void FuzzLineInput(std::span<const std::uint8_t> input) {
  testing::FakeKeyboard keyboard(std::vector<std::uint8_t>(input.begin(), input.end()));
  LineScreen screen;
  const ConsolePort port{keyboard, screen};
  LineInputBuffer buffer;
  const std::vector<TypedBytes> typed = TypedLines(input);
  std::size_t lines = 0;
  try {
    for (;;) {
      screen.Start();
      const std::string line = ReadLine(port, buffer);
      ++lines;
      Require(screen.ended, "a line returned without its line end");
      Require(visible::CellCount(line) <= kLineInputMaximum, "a line wider than 126 cells");
      Require(line.size() <= kLineInputBytes, "a line longer than its buffer");
      Require(buffer.length == line.size(), "the buffer's length is not the line's");
      Require(buffer.bytes[line.size()] == 0x0D, "the line is not ended by CR in the buffer");
      for (const char c : line)
        Require(static_cast<std::uint8_t>(c) >= 0x20, "a control character in a line");
      Require(screen.UpToCursor() == Shown(line), "the screen does not show the line returned");
      Require(screen.PastCursor().find_first_not_of(' ') == std::string_view::npos,
              "an erased character is still on the screen");
      Require(lines <= input.size(), "a line without a key");
      Require(lines < typed.size(), "more lines than Enter keys");
      if (typed[lines - 1].Known())
        Require(line == typed[lines - 1].Text(), "the line returned is not the bytes typed");
    }
  } catch (const ProgramExit& exit) {
    Require(exit.code == 255, "the break ended with another code");
    Require(keyboard.KeysLeft() == 0, "keys left after the break");
  }
}

}  // namespace gav::fuzz
