// Writes small PNG files of every colour type for the import tests, and
// headers of any size with no image behind them.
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

// The CRC-32 of PNG chunks (polynomial EDB88320h), bit by bit.
inline std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

// A chunk: its length, type, data and CRC.
inline void AppendPngChunk(std::vector<std::uint8_t>& png, const char (&type)[5],
                           const std::vector<std::uint8_t>& data) {
  const auto big_endian = [&png](std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
      png.push_back(static_cast<std::uint8_t>(value >> shift));
  };
  big_endian(static_cast<std::uint32_t>(data.size()));
  const std::size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  big_endian(Crc32(&png[start], png.size() - start));
}

// The signature, a sound IHDR for an 8-bit grey image of any size, an IDAT
// holding an empty zlib stream, and IEND.
inline std::vector<std::uint8_t> PngHeaderOnly(std::uint32_t width, std::uint32_t height,
                                               bool interlaced) {
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  for (const std::uint32_t side : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8)
      header.push_back(static_cast<std::uint8_t>(side >> shift));
  header.insert(header.end(),
                {8, PNG_COLOR_TYPE_GRAY, 0, 0, static_cast<std::uint8_t>(interlaced ? 1 : 0)});
  AppendPngChunk(png, "IHDR", header);
  AppendPngChunk(png, "IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
  AppendPngChunk(png, "IEND", {});
  return png;
}

}  // namespace gav::testing
