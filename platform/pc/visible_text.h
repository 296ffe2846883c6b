// Console text as a host terminal is sent it: one visible character for each
// character the text screen shows, so no byte of a file name, typed line or
// listing can ever act as a control sequence.
//
//   00h-1Fh, 7Fh  the code page 437 glyph of the byte (01h ☺, 1Bh ←, 7Fh ⌂;
//                 00h is a blank cell)
//   20h-7Eh       the character itself
//   80h-FFh       a well-formed UTF-8 sequence of a character that shows as
//                 itself passes whole (Linux names and typed text are UTF-8);
//                 any other such byte is its code page 437 glyph, one each.
//                 C1 controls, the line separators and the bidirectional
//                 controls do not show as themselves (platform/display_width.h):
//                 their bytes become glyphs.
//
// A character fills as many cells as the terminal gives it: a glyph one, a
// UTF-8 character its display width (画 two, a combining accent none). The
// listing's fields, the line input's limit and the 80-column wrap all count
// these cells.
//
// Header-only so that every console back end shares it without a link.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/display_width.h"
#include "platform/pc/code_page_437.h"
#include "platform/utf8.h"

namespace gav::visible {

// Every byte's code page 437 glyph as UTF-8.
inline constexpr std::array<Utf8Bytes, 256> kGlyphs = [] {
  std::array<Utf8Bytes, 256> glyphs{};
  for (std::size_t byte = 0; byte < glyphs.size(); ++byte) {
    glyphs[byte] = EncodeUtf8(pc::kCodePage437[byte]);
  }
  return glyphs;
}();

static_assert(kGlyphs[0x00].View() == " " && kGlyphs[0x01].View() == "☺" &&
              kGlyphs[0x7F].View() == "⌂" && kGlyphs[0xB0].View() == "░" &&
              kGlyphs[0xFF].View() == "\u00A0");

// One character of a text as the console shows it.
struct ConsoleCharacter {
  std::string_view shown;  // the UTF-8 bytes sent for it
  std::size_t length = 0;  // the bytes of the text it stands for
  int cells = 0;           // the cells it fills
};

// The character at the start of a text that is not empty.
inline constexpr ConsoleCharacter NextCharacter(std::string_view text) {
  const auto byte = static_cast<std::uint8_t>(text[0]);
  if (byte >= 0x20 && byte < 0x7F) return {text.substr(0, 1), 1, 1};
  if (byte >= 0x80) {
    const Utf8Character character = DecodeUtf8(text);
    const int cells = character.length >= 2 ? DisplayWidth(character.code_point) : -1;
    if (cells >= 0) return {text.substr(0, character.length), character.length, cells};
  }
  return {kGlyphs[byte].View(), 1, 1};
}

// Calls character(ConsoleCharacter) for each character of the text, in order.
template <typename Character>
constexpr void ForEachCharacter(std::string_view text, Character character) {
  while (!text.empty()) {
    const ConsoleCharacter next = NextCharacter(text);
    character(next);
    text.remove_prefix(next.length);
  }
}

// Calls cell(bytes) once for each character the text shows, with the UTF-8
// bytes to send for it.
template <typename Cell>
void ForEachCell(std::string_view text, Cell cell) {
  ForEachCharacter(text, [&](const ConsoleCharacter& next) { cell(next.shown); });
}

// The cells the text fills on one line.
inline constexpr std::size_t CellCount(std::string_view text) {
  std::size_t cells = 0;
  ForEachCharacter(
      text, [&](const ConsoleCharacter& next) { cells += static_cast<std::size_t>(next.cells); });
  return cells;
}

static_assert(CellCount("FACE.PIC") == 8 && CellCount("\xC3\x9C") == 1);
static_assert(CellCount("\xE7\x94\xBB") == 2, "画 is wide");
static_assert(CellCount("e\xCC\x81") == 1, "e and a combining accent share a cell");
static_assert(CellCount("\xE7\x94") == 2, "a cut character is two glyphs");

inline constexpr int kScreenColumns = 80;

// Appends the text to `out` as the 80 x 25 screen shows it, whatever the
// host terminal's width: `line_end` after the 80th cell of a line (and after
// the marks that join its character), and before a wide character that no
// longer fits in the line (a terminal moves it to the next line, leaving the
// last cell empty). `column` is the cursor's, 0 to 79, kept across calls.
inline void AppendWrapped(std::string& out, std::string_view text, int& column,
                          std::string_view line_end) {
  while (!text.empty()) {
    ConsoleCharacter next = NextCharacter(text);
    if (column + next.cells > kScreenColumns) {
      out += line_end;
      column = 0;
    }
    out += next.shown;
    column += next.cells;
    text.remove_prefix(next.length);
    if (column < kScreenColumns) continue;
    while (!text.empty() && (next = NextCharacter(text)).cells == 0) {
      out += next.shown;
      text.remove_prefix(next.length);
    }
    out += line_end;
    column = 0;
  }
}

}  // namespace gav::visible
