// The cell tables of the two views: the dots each grade lights.
//
// ScreenCellTable: the 4 x 2 dot cell of each grade in the window view.
//
//   grade  top   bottom  dots lit      (# lit, . dark; leftmost dot first)
//     0    ....  ....    0
//     1    .#..  ....    1
//     2    .#..  .#..    2
//     3    .##.  .#..    3
//     4    .##.  .##.    4
//     5    .##.  ###.    5
//     6    ###.  ###.    6
//     7    ####  ###.    7
//
// Entry g is the top line of grade g, entry 8 + g its bottom line; bit 3 is
// the leftmost dot. Each grade adds one dot to the grade below, and no cell
// is ever fully lit.
//
// FullViewCellTable: the three dots of each grade in the full-screen view,
// one scan line high.
//
//   grade  dots   (leftmost first)
//    0 1   ...
//    2 3   .#.
//    4 5   #.#
//    6 7   ###
//
// Entry g is grade g's cell, bit 2 the leftmost dot: the outer dots copy bit
// 2 of the grade and the middle one bit 1, so grades two apart share a cell.
#pragma once

#include <array>
#include <cstdint>

namespace gav {

inline constexpr std::array<std::uint8_t, 16> ScreenCellTable{
    0x00, 0x04, 0x04, 0x06, 0x06, 0x06, 0x0E, 0x0F,  // top lines
    0x00, 0x00, 0x04, 0x04, 0x06, 0x0E, 0x0E, 0x0E,  // bottom lines
};

static_assert(ScreenCellTable.size() == 2 * 8);

inline constexpr std::array<std::uint8_t, 8> FullViewCellTable{
    0b000, 0b000, 0b010, 0b010, 0b101, 0b101, 0b111, 0b111,
};

}  // namespace gav
