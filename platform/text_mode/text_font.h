// The text mode's character generator: one glyph of 8 x 14 dots for each
// code page 437 byte, the top row first, bit 7 the leftmost dot.
//
// The table is made at build time (tools/make_text_font.cpp) from the VGA
// console fonts of Debian's console-setup-linux; docs/displays.md names them
// and their licence.
#pragma once

#include <array>
#include <cstdint>

namespace gav {

inline constexpr int kGlyphHeight = 14;

using GlyphRows = std::array<std::uint8_t, kGlyphHeight>;

extern const std::array<GlyphRows, 256> kTextFont;

}  // namespace gav
