// How many cells of a terminal's line a character fills: 0, 1 or 2, or -1
// when it is not to be shown as itself at all.
//
//   2   East Asian wide and fullwidth characters (画, Ａ, emoji)
//   0   combining marks, format characters, Hangul medial and final jamo:
//       they join the character before them
//  -1   controls (C0, DEL, C1), the line and paragraph separators, and the
//       bidirectional controls, which would reorder the rest of the line
//   1   everything else
//
// gav carries its own table (platform/display_width_table.h, made by
// scripts/generate-display-width from the Unicode data) rather than asking
// the C library's wcwidth: that needs a UTF-8 locale set for the whole
// process, which would change how every other library reads bytes; it
// answers by whatever Unicode version and locales the machine has; it cannot
// run at compile time; and the window console must count the same cells as
// the terminal one. Where the two disagree (unassigned code points, which
// wcwidth refuses and a terminal shows as one cell; the bidirectional
// controls, which wcwidth lets through) the table follows the terminal and
// safety.
#pragma once

#include <cstddef>

#include "platform/display_width_table.h"

namespace gav {

inline constexpr int DisplayWidth(char32_t code_point) {
  std::size_t low = 0;
  std::size_t high = display_width::kRuns.size();
  while (low < high) {
    const std::size_t middle = (low + high) / 2;
    const display_width::WidthRun& run = display_width::kRuns[middle];
    if (code_point < run.first) {
      high = middle;
    } else if (code_point > run.last) {
      low = middle + 1;
    } else {
      return run.cells;
    }
  }
  return 1;
}

static_assert(DisplayWidth(U'A') == 1 && DisplayWidth(U'\u00DC') == 1);
static_assert(DisplayWidth(U'\u753B') == 2, "画");
static_assert(DisplayWidth(U'\u0301') == 0, "combining acute accent");
static_assert(DisplayWidth(U'\u0085') == -1 && DisplayWidth(U'\u202E') == -1);

}  // namespace gav
