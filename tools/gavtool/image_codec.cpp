#include "tools/gavtool/image_codec.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/png/png_writer.h"
#include "tools/gavtool/image_decoders.h"
#include "tools/gavtool/tool_files.h"

namespace gav::tool {
namespace {

// Each layout has its own loop: this runs once per pixel of a photo.
template <int kChannels, int kBytesPerSample>
void GreyRow(const std::uint8_t* samples, int width, float scale, float background, float* grey) {
  const auto sample = [samples](std::size_t index) -> float {
    if constexpr (kBytesPerSample == 1) {
      return samples[index];
    } else {
      return static_cast<float>((samples[2 * index] << 8) | samples[2 * index + 1]);
    }
  };
  const float alpha_scale = scale / 255.0F;
  for (int x = 0; x < width; ++x) {
    const std::size_t first = static_cast<std::size_t>(x) * kChannels;
    if constexpr (kChannels == 1) {
      grey[x] = sample(first) * scale;
    } else if constexpr (kChannels == 2) {
      grey[x] = OverBackground(sample(first) * scale, sample(first + 1) * alpha_scale, background);
    } else if constexpr (kChannels == 3) {
      grey[x] = Luma(sample(first), sample(first + 1), sample(first + 2)) * scale;
    } else {
      grey[x] = OverBackground(Luma(sample(first), sample(first + 1), sample(first + 2)) * scale,
                               sample(first + 3) * alpha_scale, background);
    }
  }
}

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

// ---- recognising a format ------------------------------------------------

enum class Format { kPng, kJpeg, kGif, kBmp, kTiff, kWebp, kNetpbm, kOther };

// The first bytes of each file kind; `format` kOther for the kinds gavtool
// knows by name but does not read.
struct Signature {
  std::size_t offset;
  std::string_view bytes;
  Format format;
  const char* name;
};

using namespace std::string_view_literals;
constexpr Signature kSignatures[] = {
    {0, "\x89PNG\r\n\x1A\n"sv, Format::kPng, "PNG"},
    {0, "\xFF\xD8\xFF"sv, Format::kJpeg, "JPEG"},
    {0, "GIF87a"sv, Format::kGif, "GIF"},
    {0, "GIF89a"sv, Format::kGif, "GIF"},
    {0, "BM"sv, Format::kBmp, "BMP"},
    {0, "II*\0"sv, Format::kTiff, "TIFF"},
    {0, "MM\0*"sv, Format::kTiff, "TIFF"},
    {0, "II+\0"sv, Format::kTiff, "TIFF"},
    {0, "MM\0+"sv, Format::kTiff, "TIFF"},
    {8, "WEBP"sv, Format::kWebp, "WebP"},
    {0, "\0\0\0\x0CjP  \r\n\x87\n"sv, Format::kOther, "a JPEG 2000 file"},
    {0, "\xFF\x4F\xFF\x51"sv, Format::kOther, "a JPEG 2000 file"},
    {0, "\xFF\x0A"sv, Format::kOther, "a JPEG XL file"},
    {0, "\0\0\0\x0CJXL \r\n\x87\n"sv, Format::kOther, "a JPEG XL file"},
    {4, "ftypavif"sv, Format::kOther, "an AVIF file"},
    {4, "ftypheic"sv, Format::kOther, "a HEIF file"},
    {4, "ftypheix"sv, Format::kOther, "a HEIF file"},
    {4, "ftypmif1"sv, Format::kOther, "a HEIF file"},
    {0, "qoif"sv, Format::kOther, "a QOI file"},
    {0, "8BPS"sv, Format::kOther, "a Photoshop file"},
    {0, "gimp xcf"sv, Format::kOther, "a GIMP file"},
    {0, "v/1\x01"sv, Format::kOther, "an OpenEXR file"},
    {0, "\0\0\x01\0"sv, Format::kOther, "a Windows icon"},
    {0, "%PDF"sv, Format::kOther, "a PDF file"},
    {0, "%!PS"sv, Format::kOther, "a PostScript file"},
    {0, "<svg"sv, Format::kOther, "an SVG file"},
    {0, "<?xml"sv, Format::kOther, "an XML (perhaps SVG) file"},
    {0, "PK\x03\x04"sv, Format::kOther, "a ZIP archive"},
    {0, "\x1F\x8B"sv, Format::kOther, "a gzip file"},
    {0,
     "\x7F"
     "ELF"sv,
     Format::kOther, "a program (ELF)"},
};

constexpr const char* kReadFormats =
    "PNG, JPEG, GIF, BMP, TIFF, WebP and netpbm (PBM, PGM, PPM, PAM)";

// Long enough for every signature.
constexpr std::size_t kSignatureBytes = 16;

Format Recognise(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) throw ToolError("the file is empty");
  if (bytes.size() >= 2 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '7')
    return Format::kNetpbm;
  for (const Signature& signature : kSignatures) {
    if (bytes.size() < signature.offset + signature.bytes.size()) continue;
    if (std::memcmp(bytes.data() + signature.offset, signature.bytes.data(),
                    signature.bytes.size()) != 0)
      continue;
    if (signature.format == Format::kWebp && std::memcmp(bytes.data(), "RIFF", 4) != 0) continue;
    if (signature.format != Format::kOther) return signature.format;
    throw ToolError(std::string(signature.name) + ", which gavtool does not read; it reads " +
                    kReadFormats);
  }
  throw ToolError(std::string("not an image in a format gavtool reads: ") + kReadFormats);
}

// The bytes of a span as a source.
class SpanSource : public ByteSource {
 public:
  explicit SpanSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::size_t Read(std::uint8_t* out, std::size_t count) override {
    count = std::min(count, bytes_.size() - offset_);
    std::memcpy(out, bytes_.data() + offset_, count);
    offset_ += count;
    return count;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t offset_ = 0;
};

// The bytes already read to recognise the format, then the rest.
class PrefixedSource : public ByteSource {
 public:
  PrefixedSource(std::span<const std::uint8_t> prefix, ByteSource& rest)
      : prefix_(prefix), rest_(rest) {}
  std::size_t Read(std::uint8_t* out, std::size_t count) override {
    if (count == 0) return 0;
    if (offset_ < prefix_.size()) {
      count = std::min(count, prefix_.size() - offset_);
      std::memcpy(out, prefix_.data() + offset_, count);
      offset_ += count;
      return count;
    }
    return rest_.Read(out, count);
  }

 private:
  std::span<const std::uint8_t> prefix_;
  ByteSource& rest_;
  std::size_t offset_ = 0;
};

}  // namespace

void GreyFromSamples(const std::uint8_t* samples, int width, int channels, int bytes_per_sample,
                     float scale, float background, float* grey) {
  using Row = void (*)(const std::uint8_t*, int, float, float, float*);
  static constexpr Row kRows[2][4] = {
      {GreyRow<1, 1>, GreyRow<2, 1>, GreyRow<3, 1>, GreyRow<4, 1>},
      {GreyRow<1, 2>, GreyRow<2, 2>, GreyRow<3, 2>, GreyRow<4, 2>},
  };
  kRows[bytes_per_sample - 1][channels - 1](samples, width, scale, background, grey);
}

void FailDecoding(const std::string& format, const std::string& problem) {
  throw ToolError("not a readable " + format + " image: " + problem);
}

void CheckImageSize(const std::string& format, long long width, long long height, Holding holding) {
  if (width < 1 || height < 1) FailDecoding(format, "the image is empty");
  if (width > kMaxImageSide || height > kMaxImageSide)
    FailDecoding(format,
                 "the image is larger than " + std::to_string(kMaxImageSide) + " on a side");
  if (holding == Holding::kWhole && width * height > kMaxHeldPixels)
    FailDecoding(format, "the image has more than " + std::to_string(kMaxHeldPixels) +
                             " pixels, too many to decode whole");
}

void DecodeImage(std::span<const std::uint8_t> bytes, GreyRowSink& sink,
                 const DecodeOptions& options) {
  switch (Recognise(bytes)) {
    case Format::kPng:
      return DecodePng(bytes, sink, options);
    case Format::kJpeg:
      return DecodeJpeg(bytes, sink, options);
    case Format::kGif:
      return DecodeGif(bytes, sink, options);
    case Format::kBmp:
      return DecodeBmp(bytes, sink, options);
    case Format::kTiff:
      return DecodeTiff(bytes, sink, options);
    case Format::kWebp:
      return DecodeWebp(bytes, sink, options);
    case Format::kNetpbm:
    case Format::kOther: {
      SpanSource source(bytes);
      return DecodeNetpbm(source, sink, options);
    }
  }
}

void DecodeImage(ByteSource& source, GreyRowSink& sink, const DecodeOptions& options) {
  std::vector<std::uint8_t> bytes(kSignatureBytes);
  std::size_t got = 0;
  while (got < bytes.size()) {
    const std::size_t count = source.Read(bytes.data() + got, bytes.size() - got);
    if (count == 0) break;
    got += count;
  }
  bytes.resize(got);
  if (Recognise(bytes) == Format::kNetpbm) {
    PrefixedSource whole(bytes, source);
    return DecodeNetpbm(whole, sink, options);
  }
  std::uint8_t chunk[65536];
  for (;;) {
    const std::size_t count = source.Read(chunk, sizeof chunk);
    if (count == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + count);
  }
  DecodeImage(std::span<const std::uint8_t>(bytes), sink, options);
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
  const PngResult png = WriteGreyPng(GreyRows{image.width, image.height, 8, image.pixels.data(),
                                              static_cast<std::size_t>(image.width)},
                                     PngCompression::kFlatAreas);
  if (png.file.empty()) throw ToolError("PNG encoding failed: " + png.error);
  bytes.assign(png.file.begin(), png.file.end());
  return bytes;
}

}  // namespace gav::tool
