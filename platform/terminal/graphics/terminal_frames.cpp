#include "platform/terminal/graphics/terminal_frames.h"

#include <sixel.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "platform/pc/page.h"

namespace gav {
namespace {

constexpr std::string_view kStringTerminator = "\033\\";

}  // namespace

Placement PlaceImage(int columns, int rows, CellSize cell, int spare_rows) {
  Placement placement;
  const int usable_rows = rows - spare_rows;
  if (columns <= 0 || usable_rows <= 0 || cell.width <= 0 || cell.height <= 0) return placement;
  const long available_width = static_cast<long>(columns) * cell.width;
  const long available_height = static_cast<long>(usable_rows) * cell.height;
  long width = available_width;
  long height = width * kScreenAspectHeight / kScreenAspectWidth;
  if (height > available_height) {
    height = available_height;
    width = height * kScreenAspectWidth / kScreenAspectHeight;
  }
  // A terminal that claims an enormous screen gets a frame of sane size.
  if (width > kLargestImageWidth) {
    width = kLargestImageWidth;
    height = width * kScreenAspectHeight / kScreenAspectWidth;
  }
  if (width <= 0 || height <= 0) return placement;
  placement.pixel_width = static_cast<int>(width);
  placement.pixel_height = static_cast<int>(height);
  placement.columns = static_cast<int>((width + cell.width - 1) / cell.width);
  placement.rows = static_cast<int>((height + cell.height - 1) / cell.height);
  placement.column = 1 + (columns - placement.columns) / 2;
  placement.row = 1 + (usable_rows - placement.rows) / 2;
  return placement;
}

Bitmap ScalePage(const HerculesPage& page, int width, int height) {
  Bitmap bitmap;
  bitmap.width = std::max(0, width);
  bitmap.height = std::max(0, height);
  bitmap.row_bytes = (bitmap.width + 7) / 8;
  bitmap.bits.assign(static_cast<std::size_t>(bitmap.row_bytes) * bitmap.height, 0);
  if (bitmap.width == 0 || bitmap.height == 0) return bitmap;
  // Which page dot lies under the centre of each bitmap column.
  std::vector<int> source_column(static_cast<std::size_t>(bitmap.width));
  for (int x = 0; x < bitmap.width; ++x) {
    source_column[static_cast<std::size_t>(x)] = NearestSource(x, bitmap.width, kPageWidth);
  }
  int previous_line = -1;
  for (int y = 0; y < bitmap.height; ++y) {
    const int line = NearestSource(y, bitmap.height, kPageHeight);
    std::uint8_t* row = bitmap.bits.data() + static_cast<std::size_t>(y) * bitmap.row_bytes;
    if (line == previous_line) {
      std::memcpy(row, row - bitmap.row_bytes, static_cast<std::size_t>(bitmap.row_bytes));
      continue;
    }
    previous_line = line;
    const std::uint8_t* source = page.data() + LineOffset(line);
    if (bitmap.width == kPageWidth) {
      std::memcpy(row, source, kLineBytes);
      continue;
    }
    for (int x = 0; x < bitmap.width; ++x) {
      const int dot = source_column[static_cast<std::size_t>(x)];
      if (LineDotLit(source, dot)) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
  }
  return bitmap;
}

bool ShrinksPage(int width, int height) {
  return width < kPageWidth || height < kPageHeight;
}

namespace {

// For one axis of `dots` dots shown in `pixels` pixels: the dots each pixel
// takes and their weights, which add up to `total` for every pixel.
struct AxisTaps {
  int total = 1;
  std::vector<int> first;   // a pixel's first dot
  std::vector<int> offset;  // a pixel's first weight; one more entry than pixels
  std::vector<int> weights;
};

AxisTaps MakeTaps(int dots, int pixels, Growing growing) {
  AxisTaps taps;
  taps.first.resize(static_cast<std::size_t>(pixels));
  taps.offset.resize(static_cast<std::size_t>(pixels) + 1);
  const bool area = pixels < dots || growing == Growing::kAreaShare;
  taps.total = area ? dots : 1;
  for (int pixel = 0; pixel < pixels; ++pixel) {
    const auto index = static_cast<std::size_t>(pixel);
    taps.offset[index] = static_cast<int>(taps.weights.size());
    if (!area) {
      taps.first[index] = static_cast<int>((2L * pixel + 1) * dots / (2L * pixels));
      taps.weights.push_back(1);
      continue;
    }
    // Measured in 1/pixels of a dot, the pixel spans [pixel * dots, (pixel +
    // 1) * dots) and dot d spans [d * pixels, (d + 1) * pixels).
    const long begin = static_cast<long>(pixel) * dots;
    const long end = begin + dots;
    long dot = begin / pixels;
    taps.first[index] = static_cast<int>(dot);
    for (; dot * pixels < end; ++dot) {
      const long overlap = std::min(end, (dot + 1) * pixels) - std::max(begin, dot * pixels);
      taps.weights.push_back(static_cast<int>(overlap));
    }
  }
  taps.offset[static_cast<std::size_t>(pixels)] = static_cast<int>(taps.weights.size());
  return taps;
}

}  // namespace

GreyImage AveragePage(const HerculesPage& page, int width, int height, Growing growing) {
  GreyImage image;
  if (width <= 0 || height <= 0) return image;
  image.width = width;
  image.height = height;
  image.grey.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  const AxisTaps across = MakeTaps(kPageWidth, width, growing);
  const AxisTaps down = MakeTaps(kPageHeight, height, growing);
  // Every line summed across first. A pixel's sum is at most 720 x 348 (both
  // axes averaged), so times 255 it still fits 32 bits.
  std::vector<std::uint32_t> line_sums(static_cast<std::size_t>(kPageHeight) * width);
  std::array<std::uint8_t, kPageWidth> dots{};
  for (int line = 0; line < kPageHeight; ++line) {
    const std::uint8_t* source = page.data() + LineOffset(line);
    for (int x = 0; x < kPageWidth; ++x)
      dots[static_cast<std::size_t>(x)] = (source[x / 8] >> (7 - x % 8)) & 1;
    std::uint32_t* sums = line_sums.data() + static_cast<std::size_t>(line) * width;
    for (int x = 0; x < width; ++x) {
      const auto pixel = static_cast<std::size_t>(x);
      std::uint32_t sum = 0;
      int dot = across.first[pixel];
      for (int tap = across.offset[pixel]; tap < across.offset[pixel + 1]; ++tap, ++dot) {
        sum += dots[static_cast<std::size_t>(dot)] *
               static_cast<std::uint32_t>(across.weights[static_cast<std::size_t>(tap)]);
      }
      sums[x] = sum;
    }
  }
  const auto total =
      static_cast<std::uint32_t>(across.total) * static_cast<std::uint32_t>(down.total);
  for (int y = 0; y < height; ++y) {
    const auto row = static_cast<std::size_t>(y);
    std::uint8_t* out = image.grey.data() + row * static_cast<std::size_t>(width);
    for (int x = 0; x < width; ++x) {
      std::uint32_t sum = 0;
      int line = down.first[row];
      for (int tap = down.offset[row]; tap < down.offset[row + 1]; ++tap, ++line) {
        sum += line_sums[static_cast<std::size_t>(line) * width + static_cast<std::size_t>(x)] *
               static_cast<std::uint32_t>(down.weights[static_cast<std::size_t>(tap)]);
      }
      out[x] = static_cast<std::uint8_t>((sum * 255 + total / 2) / total);
    }
  }
  return image;
}

// ---------------------------------------------------------------- sixel

struct SixelEncoder::Library {
  sixel_output_t* output = nullptr;
  sixel_dither_t* dither = nullptr;       // black and white
  sixel_dither_t* grey_dither = nullptr;  // kSixelGreys levels
  std::string* sink = nullptr;
  std::vector<std::uint8_t> pixels;

  // libsixel turns a dither's format into PAL8 after unpacking a frame: it is
  // set anew each time, or a one-bit frame after the first is read as a byte
  // a pixel.
  std::string Run(sixel_dither_t* palette, int format, int width, int height) {
    std::string frame;
    if (output != nullptr && palette != nullptr && width > 0 && height > 0) {
      sixel_dither_set_pixelformat(palette, format);
      sink = &frame;
      sixel_encode(pixels.data(), width, height, 1, palette, output);
      sink = nullptr;
    }
    if (frame.empty()) frame = "\033Pq\033\\";
    // A string cut short would swallow what follows it on the screen.
    if (frame.size() < 2 || frame.compare(frame.size() - 2, 2, kStringTerminator) != 0) {
      frame += kStringTerminator;
    }
    return frame;
  }
};

namespace {

int AppendSixel(char* data, int size, void* priv) {
  auto* library = static_cast<SixelEncoder::Library*>(priv);
  if (library->sink != nullptr && size > 0)
    library->sink->append(data, static_cast<std::size_t>(size));
  return 0;
}

}  // namespace

SixelEncoder::SixelEncoder() : library_(std::make_unique<Library>()) {
  sixel_output_new(&library_->output, AppendSixel, library_.get(), nullptr);
  sixel_dither_new(&library_->dither, 2, nullptr);
  if (library_->output != nullptr) {
    // The size policy gives the smallest frames and, for two colours, is also
    // the fastest.
    sixel_output_set_encode_policy(library_->output, SIXEL_ENCODEPOLICY_SIZE);
  }
  if (library_->dither != nullptr) {
    std::array<unsigned char, 6> palette = {0, 0, 0, 255, 255, 255};
    sixel_dither_set_palette(library_->dither, palette.data());
  }
  sixel_dither_new(&library_->grey_dither, kSixelGreys, nullptr);
  if (library_->grey_dither != nullptr) {
    std::array<unsigned char, 3 * kSixelGreys> palette{};
    for (std::size_t level = 0; level < kSixelGreys; ++level) {
      const auto value =
          static_cast<unsigned char>((level * 255 + (kSixelGreys - 1) / 2) / (kSixelGreys - 1));
      palette[3 * level] = palette[3 * level + 1] = palette[3 * level + 2] = value;
    }
    sixel_dither_set_palette(library_->grey_dither, palette.data());
  }
}

SixelEncoder::~SixelEncoder() {
  if (library_->grey_dither != nullptr) sixel_dither_unref(library_->grey_dither);
  if (library_->dither != nullptr) sixel_dither_unref(library_->dither);
  if (library_->output != nullptr) sixel_output_unref(library_->output);
}

std::string SixelEncoder::Encode(const Bitmap& bitmap) {
  // libsixel writes the whole string: DCS q, the raster attributes "1;1;W;H
  // (pixel aspect 1:1, which overrides any aspect the DCS parameters imply),
  // the palette, the bands and ST.
  library_->pixels = bitmap.bits;
  return library_->Run(library_->dither, SIXEL_PIXELFORMAT_PAL1, bitmap.width, bitmap.height);
}

std::string SixelEncoder::Encode(const GreyImage& image) {
  library_->pixels.resize(image.grey.size());
  for (std::size_t index = 0; index < image.grey.size(); ++index) {
    library_->pixels[index] =
        static_cast<std::uint8_t>((image.grey[index] * (kSixelGreys - 1) + 127) / 255);
  }
  return library_->Run(library_->grey_dither, SIXEL_PIXELFORMAT_PAL8, image.width, image.height);
}

// ---------------------------------------------------------------- kitty

namespace {

constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t index = 0;
  for (; index + 3 <= bytes.size(); index += 3) {
    const std::uint32_t group =
        static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[index])) << 16 |
        static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[index + 1])) << 8 |
        static_cast<std::uint8_t>(bytes[index + 2]);
    out += kBase64Alphabet[(group >> 18) & 63];
    out += kBase64Alphabet[(group >> 12) & 63];
    out += kBase64Alphabet[(group >> 6) & 63];
    out += kBase64Alphabet[group & 63];
  }
  const std::size_t rest = bytes.size() - index;
  if (rest > 0) {
    std::uint32_t group = static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[index])) << 16;
    if (rest == 2)
      group |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[index + 1])) << 8;
    out += kBase64Alphabet[(group >> 18) & 63];
    out += kBase64Alphabet[(group >> 12) & 63];
    out += rest == 2 ? kBase64Alphabet[(group >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

constexpr std::size_t kKittyChunk = 4096;

}  // namespace

std::string EncodePng(const Bitmap& bitmap, const PngEncoder& png) {
  return png(GreyRows{bitmap.width, bitmap.height, 1, bitmap.bits.data(),
                      static_cast<std::size_t>(bitmap.row_bytes)});
}

std::string EncodePng(const GreyImage& image, const PngEncoder& png) {
  return png(GreyRows{image.width, image.height, 8, image.grey.data(),
                      static_cast<std::size_t>(image.width)});
}

namespace {

std::string KittyCommands(const std::string& png, int id) {
  const std::string payload = Base64(png);
  std::string commands = DeleteKittyImage(id);
  std::size_t position = 0;
  bool first = true;
  do {
    const std::size_t length = std::min(kKittyChunk, payload.size() - position);
    const bool more = position + length < payload.size();
    commands += "\033_G";
    if (first) {
      // a=T transmit and show, f=100 PNG, q=2 no replies, C=1 cursor stays.
      commands += "a=T,f=100,q=2,C=1,i=" + std::to_string(id) + ",";
    }
    commands += more ? "m=1;" : "m=0;";
    commands.append(payload, position, length);
    commands += kStringTerminator;
    position += length;
    first = false;
  } while (position < payload.size());
  return commands;
}

}  // namespace

std::string EncodeKitty(const Bitmap& bitmap, int id, const PngEncoder& png) {
  return KittyCommands(EncodePng(bitmap, png), id);
}

std::string EncodeKitty(const GreyImage& image, int id, const PngEncoder& png) {
  return KittyCommands(EncodePng(image, png), id);
}

std::string DeleteKittyImage(int id) {
  return "\033_Ga=d,d=I,q=2,i=" + std::to_string(id) + "\033\\";
}

}  // namespace gav
