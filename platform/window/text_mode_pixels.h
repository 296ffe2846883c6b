// The text mode as the monitor shows it: 80 x 25 cells of 9 x 14 dots, 720 x
// 350 in all, filling the same 4:3 area as the graphics page.
//
// A cell shows its byte's glyph (text_font.h) in its first eight dot columns;
// the ninth repeats the eighth for the line-drawing bytes C0h-DFh, so their
// lines join, and is dark for every other byte. The cursor is an underline
// across the cell's last two dot rows. A lit dot is white.
#pragma once

#include <cstdint>

#include "platform/window/text_screen.h"

namespace gav {

inline constexpr int kCellWidth = 9;
inline constexpr int kCellHeight = 14;
inline constexpr int kTextWidth = kTextColumns * kCellWidth;  // 720
inline constexpr int kTextHeight = kTextRows * kCellHeight;   // 350
inline constexpr int kCursorFirstRow = kCellHeight - 2;

// The nine dots of one dot row of a cell showing `byte`, bit 8 the leftmost.
std::uint16_t CellDots(std::uint8_t byte, int dot_row);

// The blinking cursor's two halves.
enum class CursorPhase { kDark, kLit };

// Writes the screen as kTextWidth x kTextHeight ARGB8888 pixels (pitch in
// bytes), with the cursor in its lit phase.
void ExpandTextScreen(const TextScreen& screen, CursorPhase cursor, std::uint32_t* pixels,
                      int pitch);

}  // namespace gav
