// gavtool preview on arbitrary printer streams, through its library.
//
// Input: byte 0 picks the resolution: 18 to 57 dpi, where a page is drawn
// quickly, or for FFh 144 dpi; the rest is the stream. The resolution only
// scales the drawing, so low ones reach every path.
#include <algorithm>

#include "paper/escp_preview.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/fuzz_targets.h"

namespace gav::fuzz {
namespace {

constexpr int kPages = 50;  // the interpreter's page limit

// Every dot lies on the paper's printable area.
class CheckingSink : public paper::DotSink {
 public:
  void Dot(paper::PrintedDot dot) override {
    Require(dot.across >= 0 && dot.across < paper::kPrintWidth, "a dot beyond the head's reach");
    Require(dot.down >= 0 && dot.down < kPages * paper::kPageLength, "a dot beyond the last page");
    ++dots;
  }
  std::size_t dots = 0;
};

}  // namespace

void FuzzPreview(std::span<const std::uint8_t> input) {
  InputReader reader(input);
  const std::uint8_t choice = reader.Byte();
  const int dpi = choice == 0xFF ? 144 : paper::kMinPreviewDpi + choice % 40;
  const std::span<const std::uint8_t> stream = reader.Rest();

  CheckingSink sink;
  const paper::PrintedStream printed = paper::InterpretEscp(stream, sink);
  for (const paper::PreviewWarning& warning : printed.warnings) {
    Require(warning.offset <= stream.size(), "a warning past the stream's end");
    Require(!warning.text.empty(), "an empty warning");
    Require(warning.count >= 1, "a warning that stands for none");
    paper::WarningLine(warning);
  }
  Require(sink.dots <= 8 * stream.size(), "more dots than pins fired");
  Require(printed.pages >= 1 && printed.pages <= kPages, "a page count out of range");
  Require(printed.graphics || sink.dots == 0, "dots without graphics");

  const int page_height = (paper::kPageLength * dpi + paper::kDownUnits - 1) / paper::kDownUnits;
  for (const int page : {1, printed.pages}) {
    const GreyImage image = paper::RenderPreviewPage(stream, dpi, page);
    Require(image.width > 0 && image.height == page_height, "a page image of the wrong size");
    Require(image.pixels.size() == static_cast<std::size_t>(image.width) * image.height,
            "the page image's pixels do not fill it");
    if (sink.dots == 0)
      Require(std::all_of(image.pixels.begin(), image.pixels.end(),
                          [](std::uint8_t grey) { return grey == 255; }),
              "ink on a page no pin fired at");
  }
}

}  // namespace gav::fuzz
