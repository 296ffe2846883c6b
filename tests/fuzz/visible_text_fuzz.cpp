// Console text on any bytes: what the consoles send for a file name, a
// listing or a typed line (platform/pc/visible_text.h) is visible text alone,
// its cells counted as a terminal counts them, wrapped at 80 cells.
//
// Input: byte 0 the wrap's starting column (modulo 80), byte 1 bit 0 the
// line end ("\n" or "\r\n"), bytes 2 and 3 where the text is cut in two for
// a second wrap in two calls; the rest is the text.
#include <string>
#include <string_view>
#include <vector>

#include "platform/display_width.h"
#include "platform/pc/visible_text.h"
#include "platform/utf8.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/fuzz_targets.h"

namespace gav::fuzz {
namespace {

// One shown character is one well-formed character a terminal shows as
// itself: no control (C0, DEL, C1), no separator, no bidirectional control.
void RequireVisible(std::string_view shown) {
  Require(!shown.empty(), "a character shown as nothing");
  const Utf8Character decoded = DecodeUtf8(shown);
  Require(decoded.length == shown.size(), "a shown character that is not one UTF-8 character");
  Require(decoded.code_point >= 0x20 && decoded.code_point != 0x7F,
          "a control byte reaches the screen");
  Require(DisplayWidth(decoded.code_point) >= 0, "a character shown that the terminal acts on");
}

std::vector<std::string_view> Split(std::string_view text, std::string_view line_end) {
  std::vector<std::string_view> lines;
  for (;;) {
    const std::size_t end = text.find(line_end);
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return lines;
    text.remove_prefix(end + line_end.size());
  }
}

// The wrapped text, line by line: nothing but the text's shown characters
// and the line ends, no line past the 80th cell, and a line ended early only
// before a wide character that no longer fits.
void RequireWrapped(std::string_view out, std::string_view shown, int start_column, int column,
                    std::string_view line_end) {
  const std::vector<std::string_view> lines = Split(out, line_end);
  std::string joined;
  for (std::size_t index = 0; index < lines.size(); ++index) {
    joined += lines[index];
    const int from = index == 0 ? start_column : 0;
    const int end = from + static_cast<int>(visible::CellCount(lines[index]));
    Require(end <= visible::kScreenColumns, "a wrapped line wider than 80 cells");
    if (index + 1 == lines.size()) {
      Require(column == end, "the column kept is not where the text ends");
    } else if (end < visible::kScreenColumns) {
      const std::string_view next = lines[index + 1];
      Require(end == visible::kScreenColumns - 1 && !next.empty() &&
                  visible::NextCharacter(next).cells == 2,
              "a line ended before it was full");
    }
  }
  Require(column >= 0 && column < visible::kScreenColumns, "the column left outside the line");
  Require(joined == shown, "the wrap changed the text shown");
}

}  // namespace

void FuzzVisibleText(std::span<const std::uint8_t> input) {
  InputReader reader(input);
  const int start_column = reader.Byte() % visible::kScreenColumns;
  const std::string_view line_end = (reader.Byte() & 1) ? "\r\n" : "\n";
  const std::size_t cut = reader.Word();
  const std::span<const std::uint8_t> bytes = reader.Rest();
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());

  // Character by character: each covers bytes of the text in order, and
  // shows either as itself or as the glyph of its one byte.
  std::string shown;
  std::size_t cells = 0;
  std::size_t covered = 0;
  std::vector<std::size_t> starts;
  visible::ForEachCharacter(text, [&](const visible::ConsoleCharacter& character) {
    Require(character.length >= 1 && character.length <= 4, "a character of 0 or over 4 bytes");
    Require(covered + character.length <= text.size(), "a character read past the text");
    const std::string_view source = text.substr(covered, character.length);
    RequireVisible(character.shown);
    if (character.shown != source) {
      Require(character.length == 1, "a character of several bytes shown as something else");
      Require(character.shown == visible::kGlyphs[static_cast<std::uint8_t>(source[0])].View(),
              "a byte shown as another byte's glyph");
      Require(character.cells == 1, "a glyph that does not fill one cell");
    } else {
      Require(character.cells >= 0 && character.cells <= 2, "a character of over two cells");
    }
    const Utf8Character decoded = DecodeUtf8(character.shown);
    Require(DisplayWidth(decoded.code_point) == character.cells,
            "a character counted as other cells than a terminal gives it");
    starts.push_back(covered);
    covered += character.length;
    cells += static_cast<std::size_t>(character.cells);
    shown += character.shown;
  });
  Require(covered == text.size(), "characters that do not cover the text");
  Require(cells == visible::CellCount(text), "CellCount differs from the characters' cells");

  std::string by_cell;
  visible::ForEachCell(text, [&](std::string_view cell) { by_cell += cell; });
  Require(by_cell == shown, "ForEachCell shows other bytes than the characters");

  // Visible text stays as it is: shown again, it is the same, in as many cells.
  std::string again;
  visible::ForEachCell(shown, [&](std::string_view cell) { again += cell; });
  Require(again == shown, "shown text changes when it is shown again");
  Require(visible::CellCount(shown) == cells, "shown text fills other cells when shown again");

  int column = start_column;
  std::string wrapped;
  visible::AppendWrapped(wrapped, text, column, line_end);
  RequireWrapped(wrapped, shown, start_column, column, line_end);

  // Cut where a character starts that fills a cell, the text wraps the same
  // in two calls as in one.
  if (starts.empty()) return;
  const std::size_t at = starts[cut % starts.size()];
  if (visible::NextCharacter(text.substr(at)).cells == 0) return;
  int column_in_parts = start_column;
  std::string in_parts;
  visible::AppendWrapped(in_parts, text.substr(0, at), column_in_parts, line_end);
  visible::AppendWrapped(in_parts, text.substr(at), column_in_parts, line_end);
  Require(in_parts == wrapped && column_in_parts == column,
          "the text wraps differently in two calls");
}

}  // namespace gav::fuzz
