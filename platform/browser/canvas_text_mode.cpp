#include "platform/browser/canvas_text_mode.h"

#include <emscripten.h>

#include <array>
#include <cstdint>

#include "platform/text_mode/cursor_blink.h"
#include "platform/text_mode/text_mode_pixels.h"

namespace gav {

namespace {

// clang-format off
EM_JS(void, StartTextRun, (), {
  GavMonitor.newRun();
});

EM_JS(void, HandTextScreen, (const std::uint32_t* lit, const std::uint32_t* dark, int half_period_ms), {
  GavMonitor.textScreen(lit, dark, half_period_ms);
});
// clang-format on

// RGBA in memory order: red in the lowest byte, opaque alpha in the highest.
constexpr DotPixels kCanvasDots{.lit = 0xFFFFFFFFu, .dark = 0xFF000000u};
constexpr int kPitch = kTextWidth * static_cast<int>(sizeof(std::uint32_t));

using TextImage = std::array<std::uint32_t, static_cast<std::size_t>(kTextWidth) * kTextHeight>;

// The page reads them after Show returns, when it next draws: they outlive every call.
TextImage cursor_lit_image;
TextImage cursor_dark_image;

}  // namespace

CanvasTextMode::CanvasTextMode() {
  StartTextRun();
}

void CanvasTextMode::Show(const TextScreen& screen) const {
  ExpandTextScreen(screen, CursorPhase::kLit, kCanvasDots, cursor_lit_image.data(), kPitch);
  ExpandTextScreen(screen, CursorPhase::kDark, kCanvasDots, cursor_dark_image.data(), kPitch);
  HandTextScreen(cursor_lit_image.data(), cursor_dark_image.data(),
                 static_cast<int>(kCursorBlinkHalfPeriod.count()));
}

}  // namespace gav
