// BMP, read here: no library in Debian reads BMP on its own without a much
// larger one around it, and the format is small.
//
//   offset  size
//   0       2     "BM"
//   10      4     where the pixel data start
//   14      4     header size: 12 (OS/2 core), 40, 52, 56, 108 or 124
//   18      4/2   width, height (negative: rows top first; else bottom first)
//   28      2     bits a pixel: 1, 4, 8 (a palette), 16, 24 or 32
//   30      4     compression: 0 none, 1 RLE8, 2 RLE4, 3 bit fields,
//                 6 bit fields with alpha (4 JPEG and 5 PNG are refused)
//   46      4     palette entries used (0: all 2^bits)
//   54      12/16 the red, green, blue (and alpha) masks of bit fields
//   14 + header size (+ masks after a 40-byte header): the palette, B G R
//                 and a spare byte an entry (B G R for the core header)
//
// The file is read only as far as the image goes: the header and palette,
// then the pixel data from their offset, as many bytes as the rows need (or
// the runs, to their end of bitmap or last row), so bytes after the image
// are never read.
//
// Rows are padded to four bytes. 16-bit pixels without masks are 5-5-5,
// 32-bit ones B G R and an unused byte; alpha counts only where a mask names
// it. Pixels an RLE image skips show the background.
#include <algorithm>
#include <bit>
#include <string>
#include <vector>

#include "tools/gavtool/image_decoders.h"

namespace gav::tool {
namespace {

[[noreturn]] void Fail(const std::string& problem) {
  FailDecoding("BMP", problem);
}

// One channel of a bit-field pixel, on 0..255.
struct Field {
  std::uint32_t mask = 0;
  int shift = 0;
  float scale = 0;

  explicit Field(std::uint32_t bits) : mask(bits) {
    if (mask == 0) return;
    shift = std::countr_zero(mask);
    const std::uint32_t top = mask >> shift;
    scale = 255.0F / static_cast<float>(top);
  }
  float Of(std::uint32_t pixel) const {
    return static_cast<float>((pixel & mask) >> shift) * scale;
  }
};

class BmpReader {
 public:
  explicit BmpReader(ByteReader& in) : in_(in) {}

  void Decode(GreyRowSink& sink, float background) {
    const std::uint32_t data_offset = U32(10);
    const std::uint32_t header_size = U32(14);
    long long width = 0;
    long long height = 0;
    int bits = 0;
    std::uint32_t compression = 0;
    std::uint32_t colours_used = 0;
    std::size_t entry_size = 4;
    if (header_size == 12) {
      width = U16(18);
      height = U16(20);
      bits = U16(24);
      entry_size = 3;
    } else if (header_size == 40 || header_size == 52 || header_size == 56 || header_size == 108 ||
               header_size == 124) {
      width = static_cast<std::int32_t>(U32(18));
      height = static_cast<std::int32_t>(U32(22));
      bits = U16(28);
      compression = U32(30);
      colours_used = U32(46);
    } else {
      Fail("a header of " + std::to_string(header_size) + " bytes is none of BMP's");
    }
    const bool top_first = height < 0;
    height = top_first ? -height : height;
    // The pixel data are held whole: rows are stored bottom first, and a
    // run-length image is painted before its rows are known.
    CheckImageSize("BMP", width, height, Holding::kWhole);
    if (compression == 4 || compression == 5)
      Fail(std::string("a BMP holding a ") + (compression == 4 ? "JPEG" : "PNG") +
           ", which gavtool does not read");
    if (compression > 3 && compression != 6)
      Fail("compression " + std::to_string(compression) + " is not one BMP has");
    const bool run_length = compression == 1 || compression == 2;
    if ((compression == 1 && bits != 8) || (compression == 2 && bits != 4) ||
        ((compression == 3 || compression == 6) && bits != 16 && bits != 32))
      Fail("compression " + std::to_string(compression) + " does not go with " +
           std::to_string(bits) + " bits a pixel");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
      Fail(std::to_string(bits) + " bits a pixel is not one of BMP's");
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);
    background_ = background;
    if (bits <= 8) ReadPalette(header_size, compression, colours_used, entry_size, bits);
    if (bits == 16 || bits == 32) ReadFields(header_size, compression, bits);
    grey_.resize(static_cast<std::size_t>(width_));
    sink.Begin(width_, height_);
    if (run_length) return DecodeRunLength(sink, data_offset, compression == 1);
    const std::size_t row_bytes = (static_cast<std::size_t>(width_) * bits + 31) / 32 * 4;
    const std::vector<std::uint8_t> data =
        PixelData(data_offset, row_bytes * static_cast<std::size_t>(height_));
    if (data.size() / row_bytes < static_cast<std::size_t>(height_)) Fail("the file is truncated");
    for (int y = 0; y < height_; ++y) {
      const int stored = top_first ? y : height_ - 1 - y;
      const std::uint8_t* row = &data[row_bytes * static_cast<std::size_t>(stored)];
      GreyOfRow(row, bits);
      sink.Row(grey_);
    }
  }

 private:
  // Whether the file's first `end` bytes are in head_, read as far as needed.
  bool Have(std::size_t end) {
    if (head_.size() < end) {
      const std::size_t held = head_.size();
      head_.resize(end);
      head_.resize(held + in_.Read(head_.data() + held, end - held));
    }
    return head_.size() >= end;
  }
  void Need(std::size_t end) {
    if (!Have(end)) Fail("the header is truncated");
  }
  std::uint32_t U16(std::size_t at) {
    Need(at + 2);
    return head_[at] | head_[at + 1] << 8;
  }
  std::uint32_t U32(std::size_t at) {
    Need(at + 4);
    return head_[at] | head_[at + 1] << 8 | head_[at + 2] << 16 |
           static_cast<std::uint32_t>(head_[at + 3]) << 24;
  }

  // Up to `size` bytes from the file's offset `at` on (fewer where it ends),
  // passing over what lies between the header and them. They grow as they
  // are read, so a header claiming more than the file holds costs nothing.
  std::vector<std::uint8_t> PixelData(std::size_t at, std::size_t size) {
    std::vector<std::uint8_t> data;
    if (at < head_.size()) {
      data.assign(head_.begin() + static_cast<std::ptrdiff_t>(at),
                  head_.begin() + static_cast<std::ptrdiff_t>(std::min(head_.size(), at + size)));
    } else if (!in_.Skip(at - head_.size())) {
      return data;
    }
    constexpr std::size_t kPart = std::size_t{1} << 20;
    while (data.size() < size) {
      const std::size_t held = data.size();
      data.resize(held + std::min(kPart, size - held));
      const std::size_t got = in_.Read(data.data() + held, data.size() - held);
      data.resize(held + got);
      if (got == 0) break;
    }
    return data;
  }

  void ReadPalette(std::uint32_t header_size, std::uint32_t compression, std::uint32_t colours_used,
                   std::size_t entry_size, int bits) {
    const std::size_t most = std::size_t{1} << bits;
    const std::size_t count = colours_used == 0 ? most : std::min<std::size_t>(colours_used, most);
    std::size_t at = 14 + header_size;
    if (header_size == 40 && compression == 3) at += 12;
    if (header_size == 40 && compression == 6) at += 16;
    if (!Have(at + count * entry_size)) Fail("the palette is truncated");
    palette_.assign(256, 0.0F);  // indices past the palette are black
    for (std::size_t index = 0; index < count; ++index) {
      const std::uint8_t* entry = &head_[at + index * entry_size];
      palette_[index] = Luma(entry[2], entry[1], entry[0]);
    }
  }

  void ReadFields(std::uint32_t header_size, std::uint32_t compression, int bits) {
    if (compression == 3 || compression == 6) {
      red_ = Field(U32(54));
      green_ = Field(U32(58));
      blue_ = Field(U32(62));
      if (compression == 6 || header_size >= 56) alpha_ = Field(U32(66));
    } else if (bits == 16) {
      red_ = Field(0x7C00);
      green_ = Field(0x03E0);
      blue_ = Field(0x001F);
    } else {
      red_ = Field(0xFF0000);
      green_ = Field(0x00FF00);
      blue_ = Field(0x0000FF);
    }
  }

  void GreyOfRow(const std::uint8_t* row, int bits) {
    for (int x = 0; x < width_; ++x) {
      switch (bits) {
        case 1:
          grey_[x] = palette_[(row[x / 8] >> (7 - x % 8)) & 1];
          break;
        case 4:
          grey_[x] = palette_[(row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 15];
          break;
        case 8:
          grey_[x] = palette_[row[x]];
          break;
        case 24:
          grey_[x] = Luma(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
          break;
        default: {
          const std::uint8_t* at = &row[static_cast<std::size_t>(x) * (bits / 8)];
          std::uint32_t pixel = at[0] | at[1] << 8;
          if (bits == 32)
            pixel |= static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3])
                                                                   << 24;
          const float grey = Luma(red_.Of(pixel), green_.Of(pixel), blue_.Of(pixel));
          grey_[x] = alpha_.mask == 0
                         ? grey
                         : OverBackground(grey, alpha_.Of(pixel) / 255.0F, background_);
        }
      }
    }
  }

  // Runs and literal stretches of indices, rows bottom first; a stream that
  // ends early leaves the rest as skipped pixels.
  void DecodeRunLength(GreyRowSink& sink, std::size_t at, bool eight_bits) {
    std::vector<std::int16_t> indices(static_cast<std::size_t>(width_) * height_, -1);
    long long x = 0;
    long long y = 0;
    const auto put = [&](int index) {
      if (x < width_ && y < height_) indices[static_cast<std::size_t>(y) * width_ + x] = index;
      ++x;
    };
    // What the header's bytes already hold of the runs, then the rest of the file.
    const std::vector<std::uint8_t> held = PixelData(at, at < head_.size() ? head_.size() - at : 0);
    std::size_t next = 0;
    const auto read = [&](std::uint8_t* out, std::size_t count) {
      std::size_t got = 0;
      while (got < count && next < held.size()) out[got++] = held[next++];
      return got + in_.Read(out + got, count - got);
    };
    std::uint8_t pair[2];
    std::uint8_t literal[255];
    while (y < height_ && read(pair, 2) == 2) {
      const std::uint8_t count = pair[0];
      const std::uint8_t value = pair[1];
      if (count > 0) {
        for (int i = 0; i < count; ++i)
          put(eight_bits ? value : (i % 2 == 0 ? value >> 4 : value & 15));
      } else if (value == 0) {
        x = 0;
        ++y;
      } else if (value == 1) {
        break;
      } else if (value == 2) {
        if (read(pair, 2) < 2) break;
        x += pair[0];
        y += pair[1];
      } else {
        const std::size_t stored = eight_bits ? value : (value + 1u) / 2;
        if (read(literal, stored) < stored) Fail("the file is truncated");
        for (int i = 0; i < value; ++i)
          put(eight_bits ? literal[i] : (literal[i / 2] >> (i % 2 == 0 ? 4 : 0)) & 15);
        // A stretch is padded to a whole number of 16-bit words.
        if (stored % 2 == 1 && read(pair, 1) < 1) break;
      }
    }
    // Rows the stream never painted are handed on together: a small file may
    // leave most of a tall image to the background.
    const auto unpainted = [&](int row) {
      const std::int16_t* line = &indices[static_cast<std::size_t>(height_ - 1 - row) * width_];
      return std::all_of(line, line + width_, [](std::int16_t index) { return index < 0; });
    };
    for (int row = 0; row < height_;) {
      if (unpainted(row)) {
        int count = 1;
        while (row + count < height_ && unpainted(row + count)) ++count;
        std::fill(grey_.begin(), grey_.end(), background_);
        sink.UniformRows(count, grey_);
        row += count;
        continue;
      }
      const std::int16_t* line = &indices[static_cast<std::size_t>(height_ - 1 - row) * width_];
      for (int column = 0; column < width_; ++column)
        grey_[column] = line[column] < 0 ? background_ : palette_[line[column]];
      sink.Row(grey_);
      ++row;
    }
  }

  ByteReader& in_;
  std::vector<std::uint8_t> head_;  // the file's first bytes, as far as the header and palette go
  int width_ = 0;
  int height_ = 0;
  float background_ = 255;
  std::vector<float> palette_;
  Field red_{0};
  Field green_{0};
  Field blue_{0};
  Field alpha_{0};
  std::vector<float> grey_;
};

}  // namespace

void DecodeBmp(ByteReader& in, GreyRowSink& sink, const DecodeOptions& options) {
  BmpReader reader(in);
  reader.Decode(sink, options.background);
}

}  // namespace gav::tool
