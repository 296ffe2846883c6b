/*
 * Turns the text screen into pixels, one dot line at a time: each line picks a cell row and a dot
 * row within it, CellDots gives nine dots per cell, and the host's two colours replace them.
 */
#include "platform/text_mode/text_mode_pixels.h"

#include "platform/text_mode/text_font.h"

namespace gav {

std::uint16_t CellDots(std::uint8_t byte, int dot_row) {
  const std::uint8_t eight = kTextFont[byte][static_cast<std::size_t>(dot_row)];
  const bool line_drawing = byte >= 0xC0 && byte <= 0xDF;
  // A C4h row of FFh becomes 1FEh | 1 = 1FFh and meets the next cell; outside C0h-DFh the ninth
  // dot stays 0.
  const std::uint16_t ninth = line_drawing ? (eight & 1u) : 0u;
  return static_cast<std::uint16_t>(eight << 1 | ninth);
}

void ExpandTextScreen(const TextScreen& screen, CursorPhase cursor, DotPixels colours,
                      std::uint32_t* pixels, int pitch) {
  // The pitch counts bytes, so lines are stepped on a byte pointer.
  auto* row_bytes = reinterpret_cast<std::uint8_t*>(pixels);
  for (int y = 0; y < kTextHeight; ++y) {
    auto* line =
        reinterpret_cast<std::uint32_t*>(row_bytes + static_cast<std::ptrdiff_t>(y) * pitch);
    const int row = y / kCellHeight;
    const int dot_row = y % kCellHeight;
    for (int column = 0; column < kTextColumns; ++column) {
      std::uint16_t dots = CellDots(screen.Cell(row, column), dot_row);
      if (cursor == CursorPhase::kLit && dot_row >= kCursorFirstRow && row == screen.CursorRow() &&
          column == screen.CursorColumn()) {
        dots = 0x1FF;
      }
      std::uint32_t* cell = line + column * kCellWidth;
      for (int dot = 0; dot < kCellWidth; ++dot) {
        cell[dot] = (dots >> (kCellWidth - 1 - dot)) & 1u ? colours.lit : colours.dark;
      }
    }
  }
}

}  // namespace gav
