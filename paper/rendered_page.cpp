#include "paper/rendered_page.h"

#include <algorithm>
#include <utility>

#include "paper/escp_preview.h"

namespace gav::paper {

static_assert(kPageMinDpi == kMinPreviewDpi && kPageMaxDpi == kMaxPreviewDpi);

RenderedPage RenderPage(std::span<const std::uint8_t> stream, int dpi) {
  dpi = std::clamp(dpi, kMinPreviewDpi, kMaxPreviewDpi);
  PreviewImage preview = RenderPreview(stream, dpi);
  RenderedPage page;
  page.dpi = dpi;
  page.width = preview.image.width;
  page.sheet_height = SheetHeight(dpi);
  page.sheets = preview.image.height / page.sheet_height;
  page.pixels = std::move(preview.image.pixels);
  return page;
}

}  // namespace gav::paper
