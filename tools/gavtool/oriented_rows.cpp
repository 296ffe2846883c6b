#include "tools/gavtool/oriented_rows.h"

#include <cstddef>

namespace gav::tool {
namespace {

// Where a seen pixel (x, y) is stored: (y, x) when the sides swap, then
// mirrored along the stored axes that the row says.
struct Turn {
  bool swap_sides;
  bool mirror_across;  // the stored x counts from the right
  bool mirror_down;    // the stored y counts from the bottom
};

constexpr Turn kTurns[] = {
    {false, false, false},  // 1: as stored
    {false, true, false},   // 2: mirrored left to right
    {false, true, true},    // 3: half round
    {false, false, true},   // 4: mirrored top to bottom
    {true, false, false},   // 5: transposed
    {true, false, true},    // 6: a quarter clockwise
    {true, true, true},     // 7: transverse
    {true, true, false},    // 8: a quarter anticlockwise
};

constexpr int kOrientations = static_cast<int>(std::size(kTurns));

}  // namespace

bool SwapsSides(int orientation) {
  return orientation >= 1 && orientation <= kOrientations && kTurns[orientation - 1].swap_sides;
}

OrientedRows::OrientedRows(GreyRowSink& seen, int orientation)
    : seen_(seen),
      orientation_(orientation >= 1 && orientation <= kOrientations ? orientation : 1) {}

void OrientedRows::Begin(int width, int height) {
  width_ = width;
  height_ = height;
  if (orientation_ == 1) {
    seen_.Begin(width, height);
    return;
  }
  stored_.clear();
  stored_.reserve(static_cast<std::size_t>(width) * height);
}

void OrientedRows::Row(std::span<const float> grey) {
  if (orientation_ == 1) {
    seen_.Row(grey);
    return;
  }
  stored_.insert(stored_.end(), grey.begin(), grey.begin() + width_);
}

void OrientedRows::Finish() {
  if (orientation_ == 1) return;
  const Turn& turn = kTurns[orientation_ - 1];
  const int seen_width = turn.swap_sides ? height_ : width_;
  const int seen_height = turn.swap_sides ? width_ : height_;
  stored_.resize(static_cast<std::size_t>(width_) * height_, 0.0F);  // rows that never came
  seen_.Begin(seen_width, seen_height);
  std::vector<float> row(static_cast<std::size_t>(seen_width));
  for (int y = 0; y < seen_height; ++y) {
    for (int x = 0; x < seen_width; ++x) {
      int stored_x = turn.swap_sides ? y : x;
      int stored_y = turn.swap_sides ? x : y;
      if (turn.mirror_across) stored_x = width_ - 1 - stored_x;
      if (turn.mirror_down) stored_y = height_ - 1 - stored_y;
      row[x] = stored_[static_cast<std::size_t>(stored_y) * width_ + stored_x];
    }
    seen_.Row(row);
  }
  stored_ = {};
}

}  // namespace gav::tool
