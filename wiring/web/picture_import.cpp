// The page's import of images that are not pictures: the browser decodes a
// file to RGBA, and gavtool's own import (its default rules) makes the
// picture of it.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <span>
#include <string>

#include "tools/gavtool/import_rgba.h"

namespace {

std::string last_problem;

}  // namespace

// Whether the page may decode an image of this size for the import.
extern "C" EMSCRIPTEN_KEEPALIVE int GavImportableSize(int width, int height) {
  return gav::tool::ImportableSize(width, height) ? 1 : 0;
}

// Writes the picture of width x height RGBA pixels to picture (32768
// bytes); returns null, or what is wrong with the image.
extern "C" EMSCRIPTEN_KEEPALIVE const char* GavImportRgba(const std::uint8_t* rgba, int width,
                                                          int height, std::uint8_t* picture) {
  try {
    const std::size_t bytes = static_cast<std::size_t>(std::max(width, 0)) *
                              static_cast<std::size_t>(std::max(height, 0)) *
                              gav::tool::kRgbaChannels;
    const gav::Picture made =
        gav::tool::ImportRgba(std::span(rgba, bytes), width, height, gav::tool::ImportOptions{});
    std::copy(made.begin(), made.end(), picture);
    return nullptr;
  } catch (const std::exception& error) {
    last_problem = error.what();
    return last_problem.c_str();
  }
}
