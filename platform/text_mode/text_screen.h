// The text mode's screen: 80 x 25 character cells and the cursor, written as
// a teletype writes them.
//
// It keeps the terminal console's rules (platform/console.h): a text fills
// one cell per visible symbol (platform/pc/visible_text.h), the cursor goes
// to the next line after the 80th column, a line end is CR LF, and the line
// below the last one scrolls the screen up by a line. A cell holds the code
// page 437 byte whose glyph it shows: a control byte its symbol, a UTF-8
// character the byte of that character, or '?' where the page lacks it.
//
// The text mode is the monitor's, not a host's: it knows no window, no pixel
// format and no clock. A host draws it through text_mode_pixels.h and blinks
// its cursor itself.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace gav {

inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;

class TextScreen {
 public:
  using Row = std::array<std::uint8_t, kTextColumns>;

  TextScreen() { Clear(); }

  void Write(std::string_view text);
  void NewLine();
  void CursorBack();
  void Clear();

  std::uint8_t Cell(int row, int column) const {
    return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  }
  int CursorRow() const { return row_; }
  int CursorColumn() const { return column_; }

 private:
  void Put(std::uint8_t byte);
  void LineFeed();

  std::array<Row, kTextRows> rows_{};
  int row_ = 0;
  int column_ = 0;
};

}  // namespace gav
