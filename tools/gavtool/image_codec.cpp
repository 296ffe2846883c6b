#include "tools/gavtool/image_codec.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <string>
#include <string_view>

#include "tools/gavtool/tool_files.h"

namespace gav::tool {
namespace {

constexpr float kRedWeight = 0.299F;
constexpr float kGreenWeight = 0.587F;
constexpr float kBlueWeight = 0.114F;

// Turns one row of samples (8 or 16 bits, big-endian) with 1 to 4 channels
// into grey. Channels 1 and 2 are grey (and alpha), 3 and 4 RGB (and alpha).
// Each layout has its own loop: this runs once per pixel of a photo.
template <int kChannels, int kBytesPerSample>
void GreyRow(const std::uint8_t* samples, int width, float scale, float* grey) {
  const auto sample = [samples](std::size_t index) -> float {
    if constexpr (kBytesPerSample == 1) {
      return samples[index];
    } else {
      return static_cast<float>((samples[2 * index] << 8) | samples[2 * index + 1]);
    }
  };
  for (int x = 0; x < width; ++x) {
    const std::size_t first = static_cast<std::size_t>(x) * kChannels;
    if constexpr (kChannels <= 2) {
      grey[x] = sample(first) * scale;
    } else {
      grey[x] = (kRedWeight * sample(first) + kGreenWeight * sample(first + 1) +
                 kBlueWeight * sample(first + 2)) *
                scale;
    }
  }
}

void GreyFromSamples(const std::uint8_t* samples, int width, int channels, int bytes_per_sample,
                     float scale, float* grey) {
  using Row = void (*)(const std::uint8_t*, int, float, float*);
  static constexpr Row kRows[2][4] = {
      {GreyRow<1, 1>, GreyRow<2, 1>, GreyRow<3, 1>, GreyRow<4, 1>},
      {GreyRow<1, 2>, GreyRow<2, 2>, GreyRow<3, 2>, GreyRow<4, 2>},
  };
  kRows[bytes_per_sample - 1][channels - 1](samples, width, scale, grey);
}

// ---- PNG ----------------------------------------------------------------

struct PngSource {
  std::span<const std::uint8_t> bytes;
  std::size_t offset = 0;
  char message[200] = {};
};

void PngRead(png_structp png, png_bytep out, png_size_t count) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (count > source->bytes.size() - source->offset) png_error(png, "the file is truncated");
  std::memcpy(out, source->bytes.data() + source->offset, count);
  source->offset += count;
}

void PngFail(png_structp png, png_const_charp message) {
  auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
  std::snprintf(source->message, sizeof source->message, "%s", message);
  png_longjmp(png, 1);
}

void PngWarn(png_structp, png_const_charp) {}

// libpng reports errors by longjmp, so no object with a destructor may live
// between here and the setjmp: the buffers belong to the caller.
bool DecodePngRows(PngSource& source, GreyRowSink& sink, std::vector<std::uint8_t>& samples,
                   std::vector<float>& grey, std::vector<png_bytep>& rows) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, PngFail, PngWarn);
  if (png == nullptr) {
    std::snprintf(source.message, sizeof source.message, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  if (info == nullptr) png_error(png, "out of memory");
  png_set_read_fn(png, &source, PngRead);
  png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
  png_read_info(png, info);
  const int width = static_cast<int>(png_get_image_width(png, info));
  const int height = static_cast<int>(png_get_image_height(png, info));
  png_set_expand(png);
  png_set_strip_alpha(png);
  const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  if (interlaced) png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const int channels = png_get_channels(png, info);
  const int bytes_per_sample = png_get_bit_depth(png, info) == 16 ? 2 : 1;
  const float scale = bytes_per_sample == 2 ? 255.0F / 65535.0F : 1.0F;
  const std::size_t row_bytes = png_get_rowbytes(png, info);
  grey.resize(static_cast<std::size_t>(width));
  sink.Begin(width, height);
  if (interlaced) {
    // The passes fill the whole image before any row is final.
    if (row_bytes * static_cast<std::size_t>(height) > (std::size_t{1} << 30))
      png_error(png, "an interlaced image this large is not supported");
    samples.resize(row_bytes * static_cast<std::size_t>(height));
    rows.resize(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) rows[static_cast<std::size_t>(y)] = &samples[row_bytes * y];
    png_read_image(png, rows.data());
    for (int y = 0; y < height; ++y) {
      GreyFromSamples(rows[static_cast<std::size_t>(y)], width, channels, bytes_per_sample, scale,
                      grey.data());
      sink.Row(grey);
    }
  } else {
    samples.resize(row_bytes);
    for (int y = 0; y < height; ++y) {
      png_read_row(png, samples.data(), nullptr);
      GreyFromSamples(samples.data(), width, channels, bytes_per_sample, scale, grey.data());
      sink.Row(grey);
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

void DecodePng(std::span<const std::uint8_t> bytes, GreyRowSink& sink) {
  PngSource source{bytes};
  std::vector<std::uint8_t> samples;
  std::vector<float> grey;
  std::vector<png_bytep> rows;
  if (!DecodePngRows(source, sink, samples, grey, rows))
    throw ToolError(std::string("not a readable PNG image: ") + source.message);
}

struct PngSink {
  std::vector<std::uint8_t>* bytes;
  char message[200] = {};
};

void PngWrite(png_structp png, png_bytep data, png_size_t count) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  sink->bytes->insert(sink->bytes->end(), data, data + count);
}

void PngFlush(png_structp) {}

void PngWriteFail(png_structp png, png_const_charp message) {
  auto* sink = static_cast<PngSink*>(png_get_error_ptr(png));
  std::snprintf(sink->message, sizeof sink->message, "%s", message);
  png_longjmp(png, 1);
}

bool EncodePngRows(const GreyImage& image, PngSink& sink) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, PngWriteFail, PngWarn);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  if (info == nullptr) png_error(png, "out of memory");
  png_set_write_fn(png, &sink, PngWrite, PngFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Pages and pictures are flat areas of few values: the up filter and a
  // quick deflate level do nearly as well as the defaults at a fraction of
  // the time.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
  png_set_compression_level(png, 3);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y)
    png_write_row(png, &image.pixels[static_cast<std::size_t>(y) * image.width]);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

// ---- netpbm -------------------------------------------------------------

class NetpbmReader {
 public:
  explicit NetpbmReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  void Decode(GreyRowSink& sink) {
    const char kind = static_cast<char>(bytes_[1]);
    offset_ = 2;
    if (kind == '7') return DecodePam(sink);
    const int width = HeaderNumber("width");
    const int height = HeaderNumber("height");
    CheckSize(width, height);
    const bool bitmap = kind == '1' || kind == '4';
    const int maxval = bitmap ? 1 : HeaderNumber("maxval");
    if (maxval < 1 || maxval > 65535)
      Fail("maxval " + std::to_string(maxval) + " is not 1 to 65535");
    const int channels = (kind == '3' || kind == '6') ? 3 : 1;
    const bool plain = kind <= '3';
    // One whitespace byte ends the header of a raw image.
    if (!plain) {
      if (offset_ >= bytes_.size() || !IsSpace(bytes_[offset_])) Fail("the header is truncated");
      ++offset_;
    }
    grey_.resize(static_cast<std::size_t>(width));
    sink.Begin(width, height);
    for (int y = 0; y < height; ++y) {
      if (bitmap) {
        plain ? PlainBitmapRow(width, y, height) : RawBitmapRow(width, y, height);
      } else if (plain) {
        PlainRow(width, channels, maxval, y, height);
      } else {
        RawRow(width, channels, maxval, y, height);
      }
      sink.Row(grey_);
    }
  }

 private:
  static bool IsSpace(std::uint8_t byte) {
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\v' ||
           byte == '\f';
  }

  [[noreturn]] static void Fail(const std::string& problem) {
    throw ToolError("not a readable netpbm image: " + problem);
  }

  static void CheckSize(int width, int height) {
    if (width < 1 || height < 1) Fail("the image is empty");
    if (width > kMaxImageSide || height > kMaxImageSide)
      Fail("the image is larger than " + std::to_string(kMaxImageSide) + " on a side");
  }

  void SkipSpaceAndComments() {
    while (offset_ < bytes_.size()) {
      if (IsSpace(bytes_[offset_])) {
        ++offset_;
      } else if (bytes_[offset_] == '#') {
        while (offset_ < bytes_.size() && bytes_[offset_] != '\n' && bytes_[offset_] != '\r')
          ++offset_;
      } else {
        break;
      }
    }
  }

  // A decimal number; long runs of digits are refused before they overflow.
  int HeaderNumber(const char* what) {
    SkipSpaceAndComments();
    if (offset_ >= bytes_.size()) Fail(std::string("the header ends before the ") + what);
    if (bytes_[offset_] < '0' || bytes_[offset_] > '9')
      Fail(std::string("the ") + what + " is not a number");
    long value = 0;
    while (offset_ < bytes_.size() && bytes_[offset_] >= '0' && bytes_[offset_] <= '9') {
      value = value * 10 + (bytes_[offset_] - '0');
      if (value > 100000000) Fail(std::string("the ") + what + " is too large");
      ++offset_;
    }
    return static_cast<int>(value);
  }

  [[noreturn]] static void Truncated(int row, int height) {
    Fail("the file is truncated in row " + std::to_string(row + 1) + " of " +
         std::to_string(height));
  }

  void RawBitmapRow(int width, int row, int height) {
    const std::size_t row_bytes = (static_cast<std::size_t>(width) + 7) / 8;
    if (bytes_.size() - offset_ < row_bytes) Truncated(row, height);
    const std::uint8_t* data = bytes_.data() + offset_;
    for (int x = 0; x < width; ++x) grey_[x] = ((data[x / 8] >> (7 - x % 8)) & 1) ? 0.0F : 255.0F;
    offset_ += row_bytes;
  }

  void PlainBitmapRow(int width, int row, int height) {
    for (int x = 0; x < width; ++x) {
      SkipSpaceAndComments();
      if (offset_ >= bytes_.size()) Truncated(row, height);
      const std::uint8_t digit = bytes_[offset_++];
      if (digit != '0' && digit != '1') Fail("a PBM pixel is not 0 or 1");
      grey_[x] = digit == '1' ? 0.0F : 255.0F;
    }
  }

  void RawRow(int width, int channels, int maxval, int row, int height) {
    const int bytes_per_sample = maxval > 255 ? 2 : 1;
    const std::size_t row_bytes =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(channels * bytes_per_sample);
    if (bytes_.size() - offset_ < row_bytes) Truncated(row, height);
    GreyFromSamples(bytes_.data() + offset_, width, channels, bytes_per_sample,
                    255.0F / static_cast<float>(maxval), grey_.data());
    offset_ += row_bytes;
  }

  void PlainRow(int width, int channels, int maxval, int row, int height) {
    const float scale = 255.0F / static_cast<float>(maxval);
    for (int x = 0; x < width; ++x) {
      float sample[3] = {};
      for (int c = 0; c < channels; ++c) {
        SkipSpaceAndComments();
        if (offset_ >= bytes_.size()) Truncated(row, height);
        const int value = HeaderNumber("sample");
        if (value > maxval) Fail("a sample is larger than the maxval");
        sample[c] = static_cast<float>(value) * scale;
      }
      grey_[x] = channels == 1
                     ? sample[0]
                     : kRedWeight * sample[0] + kGreenWeight * sample[1] + kBlueWeight * sample[2];
    }
  }

  // PAM: "WIDTH w", "HEIGHT h", "DEPTH d", "MAXVAL m", "TUPLTYPE t", "ENDHDR".
  void DecodePam(GreyRowSink& sink) {
    int width = -1;
    int height = -1;
    int depth = -1;
    int maxval = -1;
    for (;;) {
      SkipSpaceAndComments();
      std::string word;
      while (offset_ < bytes_.size() && !IsSpace(bytes_[offset_]) && word.size() < 16)
        word.push_back(static_cast<char>(bytes_[offset_++]));
      if (word.empty()) Fail("the header ends before ENDHDR");
      if (word == "ENDHDR") break;
      if (word == "WIDTH") {
        width = HeaderNumber("width");
      } else if (word == "HEIGHT") {
        height = HeaderNumber("height");
      } else if (word == "DEPTH") {
        depth = HeaderNumber("depth");
      } else if (word == "MAXVAL") {
        maxval = HeaderNumber("maxval");
      } else if (word == "TUPLTYPE") {
        while (offset_ < bytes_.size() && bytes_[offset_] != '\n') ++offset_;
      } else {
        Fail("unknown header line " + word);
      }
    }
    if (offset_ >= bytes_.size() || bytes_[offset_] != '\n') Fail("the header is truncated");
    ++offset_;
    if (width < 0 || height < 0 || depth < 0 || maxval < 0) Fail("the header lacks a field");
    CheckSize(width, height);
    if (depth < 1 || depth > 4) Fail("depth " + std::to_string(depth) + " is not 1 to 4");
    if (maxval < 1 || maxval > 65535)
      Fail("maxval " + std::to_string(maxval) + " is not 1 to 65535");
    grey_.resize(static_cast<std::size_t>(width));
    sink.Begin(width, height);
    for (int y = 0; y < height; ++y) {
      RawRow(width, depth, maxval, y, height);
      sink.Row(grey_);
    }
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t offset_ = 0;
  std::vector<float> grey_;
};

// P4: a set bit is black, rows padded to whole bytes.
std::vector<std::uint8_t> EncodePbm(const GreyImage& image) {
  const std::string header =
      "P4\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n";
  const std::size_t row_bytes = (static_cast<std::size_t>(image.width) + 7) / 8;
  std::vector<std::uint8_t> bytes(header.begin(), header.end());
  bytes.resize(header.size() + row_bytes * static_cast<std::size_t>(image.height), 0);
  for (int y = 0; y < image.height; ++y) {
    std::uint8_t* row = &bytes[header.size() + row_bytes * static_cast<std::size_t>(y)];
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t grey = image.pixels[static_cast<std::size_t>(y) * image.width + x];
      if (grey != 0 && grey != 255)
        throw ToolError(
            "a PBM image holds black and white only, and this one has grey: write a "
            ".pgm or .png");
      if (grey == 0) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
  }
  return bytes;
}

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

}  // namespace

void DecodeImage(std::span<const std::uint8_t> bytes, GreyRowSink& sink) {
  if (bytes.empty()) throw ToolError("the file is empty");
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0)
    return DecodePng(bytes, sink);
  if (bytes.size() >= 2 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '7') {
    NetpbmReader reader(bytes);
    return reader.Decode(sink);
  }
  throw ToolError("not an image in a known format (PNG, PBM, PGM, PPM or PAM)");
}

std::vector<std::uint8_t> EncodeImage(const GreyImage& image, ImageFormat format) {
  std::vector<std::uint8_t> bytes;
  if (format == ImageFormat::kPbm) return EncodePbm(image);
  if (format == ImageFormat::kPgm) {
    const std::string header =
        "P5\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n255\n";
    bytes.reserve(header.size() + image.pixels.size());
    bytes.insert(bytes.end(), header.begin(), header.end());
    bytes.insert(bytes.end(), image.pixels.begin(), image.pixels.end());
    return bytes;
  }
  PngSink sink{&bytes};
  if (!EncodePngRows(image, sink))
    throw ToolError(std::string("PNG encoding failed: ") + sink.message);
  return bytes;
}

}  // namespace gav::tool
