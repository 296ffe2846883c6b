/*
 * Scales the page by picking dots, never blending them: the column mapping is worked out once,
 * then each row is copied from the row above, copied from the page or set bit by bit.
 */
#include "view/page_bitmap.h"

#include <algorithm>
#include <cstring>

namespace gav {

Bitmap ScalePage(const HerculesPage& page, int width, int height) {
  Bitmap bitmap;
  bitmap.width = std::max(0, width);
  bitmap.height = std::max(0, height);
  bitmap.row_bytes = (bitmap.width + 7) / 8;
  bitmap.bits.assign(static_cast<std::size_t>(bitmap.row_bytes) * bitmap.height, 0);
  if (bitmap.width == 0 || bitmap.height == 0) return bitmap;
  // Which page dot lies under the centre of each bitmap column.
  std::vector<int> source_column(static_cast<std::size_t>(bitmap.width));
  for (int x = 0; x < bitmap.width; ++x) {
    source_column[static_cast<std::size_t>(x)] = NearestSource(x, bitmap.width, kPageWidth);
  }
  int previous_line = -1;
  for (int y = 0; y < bitmap.height; ++y) {
    const int line = NearestSource(y, bitmap.height, kPageHeight);
    std::uint8_t* row = bitmap.bits.data() + static_cast<std::size_t>(y) * bitmap.row_bytes;
    // Rows that share a line reuse the finished row above. The -1 start matches no line, so row 0
    // never reads before the buffer.
    if (line == previous_line) {
      std::memcpy(row, row - bitmap.row_bytes, static_cast<std::size_t>(bitmap.row_bytes));
      continue;
    }
    previous_line = line;
    const std::uint8_t* source = page.data() + LineOffset(line);
    if (bitmap.width == kPageWidth) {
      std::memcpy(row, source, kLineBytes);
      continue;
    }
    for (int x = 0; x < bitmap.width; ++x) {
      const int dot = source_column[static_cast<std::size_t>(x)];
      // Rows start zeroed, so only lit dots are written: x = 10 sets 0x20 in byte 1.
      if (LineDotLit(source, dot)) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
  }
  return bitmap;
}

}  // namespace gav
