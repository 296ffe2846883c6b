/*
 * Places an image on the cell grid and encodes pixels as sixel or kitty strings. Sixel goes
 * through libsixel, whose output callback appends to whichever frame Library::Run has set as its
 * sink. Kitty goes from pixels to PNG to Base64 and then into chunked commands. Both paths return
 * strings and write nothing to the terminal.
 */
#include "platform/terminal/graphics/terminal_frames.h"

#include <sixel.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/pc/page.h"
#include "view/screen_fit.h"

namespace gav {
namespace {

constexpr std::string_view kStringTerminator = "\033\\";

}  // namespace

// Returns the placement untouched when there is no room. The spare rows stay free at the bottom,
// as centring uses only the rows above them. Cell counts round up to cover partly filled cells: 80
// x 24 cells of 10 x 18 pixels with no spare rows fit 576 x 432, so 58 x 24 cells from column 12,
// row 1, if the width cap allows.
Placement PlaceImage(int columns, int rows, CellSize cell, int spare_rows) {
  Placement placement;
  const int usable_rows = rows - spare_rows;
  if (columns <= 0 || usable_rows <= 0 || cell.width <= 0 || cell.height <= 0) return placement;
  // Widened before multiplying, so that large reported sizes are not multiplied as int.
  const FittedSize fitted = FitScreenShape(static_cast<long>(columns) * cell.width,
                                           static_cast<long>(usable_rows) * cell.height);
  long width = fitted.width;
  long height = fitted.height;
  // A terminal that claims an enormous screen gets a frame of sane size.
  if (width > kLargestImageWidth) {
    width = kLargestImageWidth;
    // Height is worked out again from the capped width to keep the shape, multiplying first so
    // that integer division loses less.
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
      // The sink points at a local string, so it is set only for the duration of the encode call
      // and cleared before the string is returned.
      sink = &frame;
      sixel_encode(pixels.data(), width, height, 1, palette, output);
      sink = nullptr;
    }
    // A failed set-up or an empty image still yields a well-formed sixel string with nothing in
    // it, so callers need no error path.
    if (frame.empty()) frame = "\033Pq\033\\";
    // A string cut short would swallow what follows it on the screen.
    if (frame.size() < 2 || frame.compare(frame.size() - 2, 2, kStringTerminator) != 0) {
      frame += kStringTerminator;
    }
    return frame;
  }
};

namespace {

// libsixel hands over its output in pieces, with the Library given at creation as `priv`. Pieces
// arriving with no sink set are dropped, and zero is returned in every case.
int AppendSixel(char* data, int size, void* priv) {
  auto* library = static_cast<SixelEncoder::Library*>(priv);
  if (library->sink != nullptr && size > 0)
    library->sink->append(data, static_cast<std::size_t>(size));
  return 0;
}

}  // namespace

// Creation failures leave null pointers rather than throwing; Run checks for them. The callback
// keeps the Library's address, which holds because the Library lives on the heap for as long as
// the encoder.
SixelEncoder::SixelEncoder() : library_(std::make_unique<Library>()) {
  sixel_output_new(&library_->output, AppendSixel, library_.get(), nullptr);
  sixel_dither_new(&library_->dither, 2, nullptr);
  if (library_->output != nullptr) {
    // The size policy gives the smallest frames and, for two colours, is also
    // the fastest.
    sixel_output_set_encode_policy(library_->output, SIXEL_ENCODEPOLICY_SIZE);
  }
  if (library_->dither != nullptr) {
    // Entry 0 is black and entry 1 white, so a set bit in a Bitmap shows as lit.
    std::array<unsigned char, 6> palette = {0, 0, 0, 255, 255, 255};
    sixel_dither_set_palette(library_->dither, palette.data());
  }
  sixel_dither_new(&library_->grey_dither, kSixelGreys, nullptr);
  if (library_->grey_dither != nullptr) {
    std::array<unsigned char, 3 * kSixelGreys> palette{};
    for (std::size_t level = 0; level < kSixelGreys; ++level) {
      // Spreads the levels evenly over 0 to 255, and adding half the divisor rounds to nearest.
      // Five levels, for instance, would give 0, 64, 128, 191 and 255.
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
  library_->pixels.resize(image.pixels.size());
  for (std::size_t index = 0; index < image.pixels.size(); ++index) {
    // Maps a grey to the nearest palette entry, the inverse of the constructor's spread. With five
    // levels, 100 becomes (400 + 127) / 255 = 2, shown as 128; 255 becomes 4, the last entry, so
    // the index stays within the palette.
    library_->pixels[index] =
        static_cast<std::uint8_t>((image.pixels[index] * (kSixelGreys - 1) + 127) / 255);
  }
  return library_->Run(library_->grey_dither, SIXEL_PIXELFORMAT_PAL8, image.width, image.height);
}

// ---------------------------------------------------------------- kitty

namespace {

constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Takes three bytes as 24 bits and writes four characters of six bits each. Bytes pass through
// uint8_t first, since a negative char would otherwise spread its sign over the whole group.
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
  // One or two bytes left over are padded with zero bits, and = fills the places that carry no
  // data: "M" becomes TQ== and "Ma" becomes TWE=.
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

// The most payload the kitty protocol allows in one chunk. Chunks before the last must also be a
// multiple of four long, so that none splits a Base64 group.
constexpr std::size_t kKittyChunk = 4096;

}  // namespace

std::string EncodePng(const Bitmap& bitmap, const PngEncoder& png) {
  // Rows are row_bytes apart, which may exceed the bits the width needs; the grey version below
  // has one byte a pixel and no padding, so its stride is the width.
  return png(GreyRows{bitmap.width, bitmap.height, 1, bitmap.bits.data(),
                      static_cast<std::size_t>(bitmap.row_bytes)});
}

std::string EncodePng(const GreyImage& image, const PngEncoder& png) {
  return png(GreyRows{image.width, image.height, 8, image.pixels.data(),
                      static_cast<std::size_t>(image.width)});
}

namespace {

// The old image with this id is deleted first, then the new one is sent in chunks. Only the first
// chunk carries the settings; m=1 says more follow and m=0 ends the image. A payload of 10000
// characters goes as 4096, 4096 and 1808.
std::string KittyCommands(const std::string& png, int id) {
  const std::string payload = Base64(png);
  std::string commands = DeleteKittyImage(id);
  std::size_t position = 0;
  bool first = true;
  // The body runs at least once, so an empty payload still produces one closed command with m=0.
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
