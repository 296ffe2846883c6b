#include "paper/rendered_page.h"

#include <algorithm>

#include "paper/escp_preview.h"

namespace gav::paper {

static_assert(kPageMinDpi == kMinPreviewDpi && kPageMaxDpi == kMaxPreviewDpi);

// The sheets of one document stay within this many pixels (256 MiB of grey).
constexpr long long kLargestDocumentPixels = 1LL << 28;

RenderedPage RenderPage(std::span<const std::uint8_t> stream, int dpi) {
  dpi = std::clamp(dpi, kMinPreviewDpi, kMaxPreviewDpi);
  RenderedPage page;
  page.dpi = dpi;
  page.sheet_height = SheetHeight(dpi);
  const int printed_sheets = SurveyEscp(stream).pages;
  for (int sheet = 1; sheet <= printed_sheets; ++sheet) {
    const GreyImage image = RenderPreviewPage(stream, dpi, sheet);
    page.width = image.width;
    const long long pixels_after = static_cast<long long>(page.pixels.size()) + image.pixels.size();
    if (sheet > 1 && pixels_after > kLargestDocumentPixels) break;
    page.pixels.insert(page.pixels.end(), image.pixels.begin(), image.pixels.end());
    page.sheets = sheet;
  }
  return page;
}

}  // namespace gav::paper
