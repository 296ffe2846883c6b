// The text mode as the monitor shows it: 80 x 25 cells of 9 x 14 dots, 720 x
// 350 in all, filling the same 4:3 area as the graphics page.
//
// A cell shows its byte's glyph (text_font.h) in its first eight dot columns;
// the ninth repeats the eighth for the line-drawing bytes C0h-DFh, so their
// lines join, and is dark for every other byte. The cursor is an underline
// across the cell's last two dot rows. What colour a lit and a dark dot take
// is the host's to say (the window's white on black), so each host draws the
// same dots in its own pixel format.
#pragma once

#include <cstdint>

#include "platform/text_mode/text_screen.h"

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

// The pixel values of a lit and of a dark dot, in the host's pixel format.
struct DotPixels {
  std::uint32_t lit;
  std::uint32_t dark;
};

// Writes the screen as kTextWidth x kTextHeight pixels (pitch in bytes), the
// cursor drawn in the phase given.
void ExpandTextScreen(const TextScreen& screen, CursorPhase cursor, DotPixels colours,
                      std::uint32_t* pixels, int pitch);

}  // namespace gav
