/*
 * Put is the one place that stores a byte, and it wraps through NewLine as soon as column 79 is
 * filled, so the cursor lies inside the grid between calls.
 */
#include "platform/window/text_screen.h"

#include <algorithm>

#include "platform/pc/code_page_437.h"
#include "platform/pc/visible_text.h"
#include "platform/utf8.h"

namespace gav {

void TextScreen::Write(std::string_view text) {
  visible::SplitCells(
      text, [this](std::uint8_t byte) { Put(byte); },
      [this](std::string_view character) {
        const int byte = pc::CodePage437Byte(DecodeUtf8(character).code_point);
        Put(byte >= 0 ? static_cast<std::uint8_t>(byte) : '?');
      });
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
  // The rotation carries the old top row to the bottom, where it is blanked; row_ stays 24, so
  // writing goes on there.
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
