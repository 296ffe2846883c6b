#include "platform/browser/canvas_display.h"

#include <emscripten.h>

#include <array>
#include <cstdint>
#include <string>

namespace gav {

namespace {

// clang-format off
EM_JS(void, ShowGraphicsMode, (), {
  const monitor = document.getElementById("monitor");
  monitor.width = 720;
  monitor.height = 348;
  monitor.dataset.mode = "graphics";
});

EM_JS(void, DrawPage, (const std::uint8_t* rgba, int width, int height), {
  const monitor = document.getElementById("monitor");
  const dots = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4).slice(),
                             width, height);
  monitor.getContext("2d").putImageData(dots, 0, 0);
  monitor.dataset.frames = String(Number(monitor.dataset.frames || 0) + 1);
});

EM_JS(void, ShowTextMode, (), {
  const monitor = document.getElementById("monitor");
  monitor.width = 720;
  monitor.height = 350;
  const context = monitor.getContext("2d");
  context.fillStyle = "#000";
  context.fillRect(0, 0, 720, 350);
  monitor.dataset.mode = "text";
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
  ShowTitle(std::string(picture_name).c_str());
}

}  // namespace gav
