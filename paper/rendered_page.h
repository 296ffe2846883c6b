// The page renderer that printing on a page printer is handed.
#pragma once

#include <cstdint>
#include <span>

#include "platform/page_renderer.h"

namespace gav::paper {

// The page the preview draws for the stream, at dpi (clamped to 18-600);
// fits PageRenderer.
RenderedPage RenderPage(std::span<const std::uint8_t> stream, int dpi);

}  // namespace gav::paper
