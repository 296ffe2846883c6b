#include "platform/terminal/graphics/terminal_frames.h"

#include <chafa.h>
#include <png.h>
#include <sixel.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "platform/pc/page.h"

namespace gav {
namespace {}  // namespace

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

// ---------------------------------------------------------------- sixel

struct SixelEncoder::Library {
  sixel_output_t* output = nullptr;
  sixel_dither_t* dither = nullptr;
  std::string* sink = nullptr;
};

namespace {

int AppendSixel(char* data, int size, void* priv) {
  auto* library = static_cast<SixelEncoder::Library*>(priv);
  if (library->sink != nullptr && size > 0)
    library->sink->append(data, static_cast<std::size_t>(size));
  return 0;
}

constexpr std::string_view kStringTerminator = "\033\\";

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
}

SixelEncoder::~SixelEncoder() {
  if (library_->dither != nullptr) sixel_dither_unref(library_->dither);
  if (library_->output != nullptr) sixel_output_unref(library_->output);
}

std::string SixelEncoder::Encode(const Bitmap& bitmap) {
  // libsixel writes the whole string: DCS q, the raster attributes "1;1;W;H
  // (pixel aspect 1:1, which overrides any aspect the DCS parameters imply),
  // the palette, the bands and ST.
  std::string frame;
  if (library_->output != nullptr && library_->dither != nullptr && bitmap.width > 0 &&
      bitmap.height > 0) {
    // libsixel turns the dither's format into PAL8 after unpacking a frame:
    // set it anew each time, or the next frame is read as a byte per pixel.
    sixel_dither_set_pixelformat(library_->dither, SIXEL_PIXELFORMAT_PAL1);
    std::vector<std::uint8_t> pixels = bitmap.bits;
    library_->sink = &frame;
    sixel_encode(pixels.data(), bitmap.width, bitmap.height, 1, library_->dither, library_->output);
    library_->sink = nullptr;
  }
  if (frame.empty()) frame = "\033Pq\033\\";
  // A string cut short would swallow what follows it on the screen.
  if (frame.size() < 2 || frame.compare(frame.size() - 2, 2, kStringTerminator) != 0) {
    frame += kStringTerminator;
  }
  return frame;
}

// ---------------------------------------------------------------- kitty

namespace {

void AppendPng(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

void FlushPng(png_structp) {}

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

std::string EncodePng(const Bitmap& bitmap) {
  std::string file;
  if (bitmap.width <= 0 || bitmap.height <= 0) return file;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return file;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    return std::string();
  }
  png_set_write_fn(png, &file, AppendPng, FlushPng);
  png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.width),
               static_cast<png_uint_32>(bitmap.height), 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 6);
  png_write_info(png, info);
  for (int y = 0; y < bitmap.height; ++y) {
    png_write_row(png, bitmap.bits.data() + static_cast<std::size_t>(y) * bitmap.row_bytes);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return file;
}

std::string EncodeKitty(const Bitmap& bitmap, int id) {
  const std::string payload = Base64(EncodePng(bitmap));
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

std::string DeleteKittyImage(int id) {
  return "\033_Ga=d,d=I,q=2,i=" + std::to_string(id) + "\033\\";
}

// ---------------------------------------------------------------- symbols

struct SymbolEncoder::Library {
  ChafaTermInfo* term_info = nullptr;
  ChafaSymbolMap* symbols = nullptr;
  std::vector<std::uint8_t> pixels;  // the page as RGBA
};

SymbolEncoder::SymbolEncoder() : library_(std::make_unique<Library>()) {
  ChafaTermDb* database = chafa_term_db_get_default();
  library_->term_info = chafa_term_db_get_fallback_info(database);
  library_->symbols = chafa_symbol_map_new();
  chafa_symbol_map_add_by_tags(
      library_->symbols,
      static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_SOLID |
                                   CHAFA_SYMBOL_TAG_VHALF));
  library_->pixels.resize(static_cast<std::size_t>(kPageWidth) * kPageHeight * 4);
}

SymbolEncoder::~SymbolEncoder() {
  if (library_->symbols != nullptr) chafa_symbol_map_unref(library_->symbols);
  if (library_->term_info != nullptr) chafa_term_info_unref(library_->term_info);
}

std::vector<std::string> SymbolEncoder::Encode(const HerculesPage& page, int columns, int rows) {
  std::vector<std::string> lines;
  if (columns <= 0 || rows <= 0) return lines;
  std::uint8_t* out = library_->pixels.data();
  for (int line = 0; line < kPageHeight; ++line) {
    const std::uint8_t* source = page.data() + LineOffset(line);
    for (int x = 0; x < kPageWidth; ++x) {
      const std::uint8_t value = LineDotLit(source, x) ? 255 : 0;
      *out++ = value;
      *out++ = value;
      *out++ = value;
      *out++ = 255;
    }
  }
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_geometry(config, columns, rows);
  chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_FGBG);
  chafa_canvas_config_set_symbol_map(config, library_->symbols);
  chafa_canvas_config_set_fg_color(config, 0xFFFFFF);
  chafa_canvas_config_set_bg_color(config, 0x000000);
  ChafaCanvas* canvas = chafa_canvas_new(config);
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, library_->pixels.data(),
                               kPageWidth, kPageHeight, kPageWidth * 4);
  GString* printed = chafa_canvas_print(canvas, library_->term_info);
  const std::string_view text(printed->str, printed->len);
  std::size_t start = 0;
  while (start <= text.size() && static_cast<int>(lines.size()) < rows) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string row = "\033[0;37;97;40m";
    for (char character : text.substr(start, end - start)) {
      if (character != '\r') row += character;
    }
    row += "\033[0m";
    lines.push_back(std::move(row));
    start = end + 1;
  }
  g_string_free(printed, TRUE);
  chafa_canvas_unref(canvas);
  chafa_canvas_config_unref(config);
  return lines;
}

}  // namespace gav
