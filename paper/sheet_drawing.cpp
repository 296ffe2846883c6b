// The drawing half of escp_preview.h: the sheets the printer's dots fall
// on, drawn in the one pass that reads the stream.
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "paper/escp_preview.h"

namespace gav::paper {
namespace {

constexpr int kLeftMargin = 180;  // 1/4 inch, in 1/720 inch
constexpr int kPaperWidth = 8 * kAcrossUnits + kAcrossUnits / 2;
// The head never moves up, and its lowest pin fires this far below it: no
// later dot's top lies higher than this above the top of the last one.
constexpr int kLowestPinDrop = 7 * kPinPitch;

int SheetWidth(int dpi) {
  return (kPaperWidth * dpi + kAcrossUnits - 1) / kAcrossUnits;
}

// Draws the dots on the sheets they touch as anti-aliased discs; a dot
// across a page's end shows on both pages. A dot's coverage of each pixel is
// sampled 4 x 4 times, once per eighth-of-a-pixel offset, ahead of time.
// A sheet is handed on once the head has passed it, and only the chosen
// sheets are drawn at all.
class PaperSheets : public DotSink {
 public:
  PaperSheets(int dpi, SheetChoice choice, SheetSink& sheets)
      : dpi_(dpi), choice_(choice), sheets_(sheets) {
    width_ = SheetWidth(dpi);
    sheet_height_ = SheetHeight(dpi);
    radius_ = dpi / 144.0;
    stamp_size_ = static_cast<int>(std::ceil(2 * radius_)) + 2;
    stamps_.resize(static_cast<std::size_t>(kSteps * kSteps * stamp_size_ * stamp_size_));
    for (int fy = 0; fy < kSteps; ++fy)
      for (int fx = 0; fx < kSteps; ++fx) BuildStamp(fx, fy);
  }

  void Dot(PrintedDot dot) override {
    HandSheetsAbove(PixelRow(dot.down - kLowestPinDrop));
    // The top-left of the dot's box sits at the head position.
    const double left = (kLeftMargin + dot.across) * static_cast<double>(dpi_) / kAcrossUnits;
    const double top = dot.down * static_cast<double>(dpi_) / kDownUnits;
    const int base_x = static_cast<int>(std::floor(left));
    const long long base_y = static_cast<long long>(std::floor(top));
    const int fx = std::min(kSteps - 1, static_cast<int>((left - base_x) * kSteps));
    const int fy = std::min(kSteps - 1, static_cast<int>((top - base_y) * kSteps));
    const std::uint8_t* stamp =
        &stamps_[static_cast<std::size_t>((fy * kSteps + fx) * stamp_size_ * stamp_size_)];
    const long long first = std::max<long long>(base_y / sheet_height_, next_sheet_);
    const long long last =
        std::min<long long>((base_y + stamp_size_ - 1) / sheet_height_, kMaxPages - 1);
    for (long long sheet = first; sheet <= last; ++sheet) {
      if (!Chosen(static_cast<int>(sheet))) continue;
      Draw(Ink(static_cast<int>(sheet)), base_y - sheet * sheet_height_, base_x, stamp);
    }
  }

  // The stream has ended: the sheets up to `pages` that are left go on.
  void Finish(int pages) {
    while (next_sheet_ < pages) HandNextSheet();
  }

 private:
  static constexpr int kSteps = 8;

  bool Chosen(int sheet) const { return choice_.only_page == 0 || choice_.only_page == sheet + 1; }

  long long PixelRow(long long down) const {
    return static_cast<long long>(std::floor(down * static_cast<double>(dpi_) / kDownUnits));
  }

  std::vector<std::uint8_t>& Ink(int sheet) {
    auto [place, added] = ink_.try_emplace(sheet);
    if (added) place->second.assign(static_cast<std::size_t>(width_) * sheet_height_, 0);
    return place->second;
  }

  // `top` is the dot's first row on the sheet, which may lie above or below it.
  void Draw(std::vector<std::uint8_t>& ink, long long top, int base_x,
            const std::uint8_t* stamp) const {
    for (int j = 0; j < stamp_size_; ++j) {
      const long long y = top + j;
      if (y < 0 || y >= sheet_height_) continue;
      std::uint8_t* line = &ink[static_cast<std::size_t>(y) * width_];
      for (int i = 0; i < stamp_size_; ++i) {
        const int x = base_x + i;
        if (x < 0 || x >= width_) continue;
        line[x] = std::max(line[x], stamp[j * stamp_size_ + i]);
      }
    }
  }

  // Every sheet that ends at or above `row` is finished.
  void HandSheetsAbove(long long row) {
    while (next_sheet_ < kMaxPages &&
           static_cast<long long>(next_sheet_ + 1) * sheet_height_ <= row)
      HandNextSheet();
  }

  void HandNextSheet() {
    const int sheet = next_sheet_++;
    if (!Chosen(sheet)) return;
    GreyImage image = BlankSheet(dpi_);
    if (const auto drawn = ink_.find(sheet); drawn != ink_.end()) {
      std::transform(drawn->second.begin(), drawn->second.end(), image.pixels.begin(),
                     [](std::uint8_t ink) { return static_cast<std::uint8_t>(255 - ink); });
      ink_.erase(drawn);
    }
    sheets_.Sheet(sheet + 1, std::move(image));
  }

  void BuildStamp(int fx, int fy) {
    std::uint8_t* stamp =
        &stamps_[static_cast<std::size_t>((fy * kSteps + fx) * stamp_size_ * stamp_size_)];
    const double centre_x = static_cast<double>(fx) / kSteps + radius_;
    const double centre_y = static_cast<double>(fy) / kSteps + radius_;
    for (int j = 0; j < stamp_size_; ++j) {
      for (int i = 0; i < stamp_size_; ++i) {
        int inside = 0;
        for (int b = 0; b < 4; ++b) {
          for (int a = 0; a < 4; ++a) {
            const double dx = i + (a + 0.5) / 4 - centre_x;
            const double dy = j + (b + 0.5) / 4 - centre_y;
            if (dx * dx + dy * dy <= radius_ * radius_) ++inside;
          }
        }
        stamp[j * stamp_size_ + i] = static_cast<std::uint8_t>(inside * 255 / 16);
      }
    }
  }

  int dpi_;
  SheetChoice choice_;
  SheetSink& sheets_;
  int width_ = 0;
  int sheet_height_ = 0;
  double radius_ = 0;
  int stamp_size_ = 0;
  std::vector<std::uint8_t> stamps_;
  std::map<int, std::vector<std::uint8_t>> ink_;  // the sheets being drawn, 0 the first
  int next_sheet_ = 0;                            // the first not yet handed on
};

class KeptSheet : public SheetSink {
 public:
  explicit KeptSheet(GreyImage blank) : image(std::move(blank)) {}
  void Sheet(int, GreyImage sheet) override { image = std::move(sheet); }
  GreyImage image;
};

}  // namespace

PrintedStream PreviewSheets(StreamSource& stream, int dpi, SheetChoice choice, SheetSink& sheets) {
  PaperSheets paper(std::clamp(dpi, kMinPreviewDpi, kMaxPreviewDpi), choice, sheets);
  PrintedStream printed = InterpretEscp(stream, paper);
  paper.Finish(printed.pages);
  return printed;
}

GreyImage RenderPreviewPage(std::span<const std::uint8_t> stream, int dpi, int page) {
  dpi = std::clamp(dpi, kMinPreviewDpi, kMaxPreviewDpi);
  KeptSheet kept(BlankSheet(dpi));
  SpanSource source(stream);
  PreviewSheets(source, dpi, SheetChoice{std::clamp(page, 1, kMaxPages)}, kept);
  return std::move(kept.image);
}

GreyImage BlankSheet(int dpi) {
  GreyImage image{SheetWidth(dpi), SheetHeight(dpi), {}};
  image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, 255);
  return image;
}

int SheetHeight(int dpi) {
  return (kPageLength * dpi + kDownUnits - 1) / kDownUnits;
}

}  // namespace gav::paper
