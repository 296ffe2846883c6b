// Writes small PNG files of every colour type for the import tests.
#pragma once

#include <png.h>

#include <cstdint>
#include <vector>

namespace gav::testing {

struct PngLayout {
  int width;
  int height;
  int color_type;  // PNG_COLOR_TYPE_*
  int bit_depth;
  bool interlaced = false;
  std::vector<std::uint8_t> samples;  // rows of packed samples, as libpng takes them
  std::vector<png_color> palette = {};
  int level = 6;
};

inline std::vector<std::uint8_t> MakePng(const PngLayout& layout) {
  std::vector<std::uint8_t> bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(
      png, &bytes,
      [](png_structp p, png_bytep data, png_size_t count) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
        out->insert(out->end(), data, data + count);
      },
      nullptr);
  png_set_IHDR(png, info, layout.width, layout.height, layout.bit_depth, layout.color_type,
               layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!layout.palette.empty())
    png_set_PLTE(png, info, layout.palette.data(), static_cast<int>(layout.palette.size()));
  png_set_compression_level(png, layout.level);
  png_write_info(png, info);
  const std::size_t row_bytes = png_get_rowbytes(png, info);
  std::vector<png_bytep> rows(static_cast<std::size_t>(layout.height));
  for (int y = 0; y < layout.height; ++y)
    rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(
        layout.samples.data() + (layout.samples.size() == row_bytes ? 0 : row_bytes * y));
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

}  // namespace gav::testing
