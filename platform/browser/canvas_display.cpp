/*
 * Expands a one-bit Hercules page into RGBA bytes and passes their heap address through EM_JS glue
 * to the page's GavMonitor, which does the drawing.
 */
#include "platform/browser/canvas_display.h"

#include <emscripten.h>

#include <array>
#include <cstdint>
#include <string>

namespace gav {

namespace {

// clang-format off
EM_JS(void, ShowGraphicsMode, (), {
  GavMonitor.showGraphics();
});

EM_JS(void, DrawPage, (const std::uint8_t* rgba, int width, int height), {
  GavMonitor.presentPage(rgba, width, height);
});

EM_JS(void, ShowTextMode, (), {
  GavMonitor.showText();
});

EM_JS(void, ShowTitle, (const char* name), {
  document.title = name ? "gav " + UTF8ToString(name) : "gav";
});
// clang-format on

constexpr std::uint8_t kLit = 255;
constexpr std::uint8_t kDark = 0;
constexpr std::uint8_t kOpaque = 255;

}  // namespace

void CanvasDisplay::Open() {
  ShowGraphicsMode();
}

void CanvasDisplay::Present(const HerculesPage& page) {
  // 720 x 348 x 4 = 1,002,240 bytes, static to stay off the stack; each call overwrites them all,
  // so nothing of an earlier picture remains.
  static std::array<std::uint8_t, kPageWidth * kPageHeight * 4> rgba;
  std::size_t at = 0;
  for (int line = 0; line < kPageHeight; ++line) {
    for (int x = 0; x < kPageWidth; ++x) {
      const std::uint8_t level = DotLit(page, x, line) ? kLit : kDark;
      rgba[at++] = level;
      rgba[at++] = level;
      rgba[at++] = level;
      rgba[at++] = kOpaque;
    }
  }
  DrawPage(rgba.data(), kPageWidth, kPageHeight);
}

void CanvasDisplay::Close() {
  ShowTextMode();
}

void CanvasDisplay::SetTitle(std::string_view picture_name) {
  // UTF8ToString reads up to a NUL, which a string_view need not have; the temporary copy lives
  // until the call returns.
  ShowTitle(std::string(picture_name).c_str());
}

}  // namespace gav
