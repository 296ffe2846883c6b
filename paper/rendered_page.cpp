#include "paper/rendered_page.h"

#include <algorithm>

#include "paper/escp_preview.h"

namespace gav::paper {

static_assert(kPageMinDpi == kMinPreviewDpi && kPageMaxDpi == kMaxPreviewDpi);

namespace {

// The sheets of one document stay within this many pixels (256 MiB of grey).
constexpr long long kLargestDocumentPixels = 1LL << 28;

// Lays the sheets one under the other; the first always, the others while
// the document stays within kLargestDocumentPixels.
class StackedSheets : public SheetSink {
 public:
  explicit StackedSheets(RenderedPage& page) : page_(page) {}
  void Sheet(int number, GreyImage sheet) override {
    if (full_) return;
    page_.width = sheet.width;
    const long long pixels_after =
        static_cast<long long>(page_.pixels.size()) + sheet.pixels.size();
    if (number > 1 && pixels_after > kLargestDocumentPixels) {
      full_ = true;
      return;
    }
    page_.pixels.insert(page_.pixels.end(), sheet.pixels.begin(), sheet.pixels.end());
    page_.sheets = number;
  }

 private:
  RenderedPage& page_;
  bool full_ = false;
};

}  // namespace

RenderedPage RenderPage(std::span<const std::uint8_t> stream, int dpi) {
  dpi = std::clamp(dpi, kMinPreviewDpi, kMaxPreviewDpi);
  RenderedPage page;
  page.dpi = dpi;
  page.sheet_height = SheetHeight(dpi);
  StackedSheets sheets(page);
  SpanSource source(stream);
  PreviewSheets(source, dpi, SheetChoice{}, sheets);
  return page;
}

}  // namespace gav::paper
