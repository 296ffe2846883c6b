#include "platform/text_mode/text_screen.h"

#include <algorithm>

#include "platform/pc/code_page_437.h"
#include "platform/pc/visible_text.h"
#include "platform/utf8.h"

namespace gav {

// A byte shown as itself or its symbol fills its cell; a UTF-8 character is
// drawn as its code page 437 glyph ('?' where the page lacks it) and fills as
// many cells as it does on a terminal, so both consoles wrap alike.
void TextScreen::Write(std::string_view text) {
  while (!text.empty()) {
    const visible::ConsoleCharacter next = visible::NextCharacter(text);
    if (next.length == 1) {
      Put(static_cast<std::uint8_t>(text[0]));
    } else if (next.cells > 0) {
      const int byte = pc::CodePage437Byte(DecodeUtf8(text).code_point);
      Put(byte >= 0 ? static_cast<std::uint8_t>(byte) : static_cast<std::uint8_t>('?'));
      for (int cell = 1; cell < next.cells; ++cell) Put(' ');
    }
    text.remove_prefix(next.length);
  }
}

void TextScreen::Put(std::uint8_t byte) {
  rows_[static_cast<std::size_t>(row_)][static_cast<std::size_t>(column_)] = byte;
  if (++column_ == kTextColumns) NewLine();
}

void TextScreen::NewLine() {
  column_ = 0;
  LineFeed();
}

void TextScreen::LineFeed() {
  if (row_ + 1 < kTextRows) {
    ++row_;
    return;
  }
  std::rotate(rows_.begin(), rows_.begin() + 1, rows_.end());
  rows_.back().fill(' ');
}

void TextScreen::CursorBack() {
  if (column_ > 0) --column_;
}

void TextScreen::Clear() {
  for (Row& row : rows_) row.fill(' ');
  row_ = 0;
  column_ = 0;
}

}  // namespace gav
