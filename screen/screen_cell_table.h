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
#pragma once

#include <array>
#include <cstdint>

namespace gav {

inline constexpr std::array<std::uint8_t, 16> ScreenCellTable{
    0x00, 0x04, 0x04, 0x06, 0x06, 0x06, 0x0E, 0x0F,  // top lines
    0x00, 0x00, 0x04, 0x04, 0x06, 0x0E, 0x0E, 0x0E,  // bottom lines
};

static_assert(ScreenCellTable.size() == 2 * 8);

}  // namespace gav
