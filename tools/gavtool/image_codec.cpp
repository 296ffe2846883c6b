/*
 * Finds an image's format from its first bytes, hands the stream to that format's decoder, and
 * writes grey images as PNG, PGM or PBM. DecodeImage looks ahead in the reader, Recognise matches
 * those bytes against the shared signatures and then the local table, and the decoder found sends
 * its rows to the caller's sink. The same two tables supply the format names used in error
 * messages. The size checks and the sample-to-grey conversion serve the decoders themselves.
 * Failures found here are thrown as ToolError.
 */
#include "tools/gavtool/image_codec.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/image_signatures.h"
#include "platform/png/png_writer.h"
#include "tools/gavtool/image_decoders.h"
#include "tools/gavtool/tool_files.h"

namespace gav::tool {
namespace {

// Each layout has its own loop: this runs once per pixel of a photo.
template <int kChannels, int kBytesPerSample>
void GreyRow(const std::uint8_t* samples, int width, float scale, float background, float* grey) {
  // The index counts samples, not bytes. Two-byte samples come high byte first, so 0x12 0x34 reads
  // as 0x1234, or 4660.
  const auto sample = [samples](std::size_t index) -> float {
    if constexpr (kBytesPerSample == 1) {
      return samples[index];
    } else {
      return static_cast<float>((samples[2 * index] << 8) | samples[2 * index + 1]);
    }
  };
  // scale brings a sample to 0..255, while OverBackground wants alpha as 0..1. With 8-bit samples
  // and a scale of 1, an alpha of 128 becomes about 0.5.
  const float alpha_scale = scale / 255.0F;
  for (int x = 0; x < width; ++x) {
    const std::size_t first = static_cast<std::size_t>(x) * kChannels;
    if constexpr (kChannels == 1) {
      grey[x] = sample(first) * scale;
    } else if constexpr (kChannels == 2) {
      grey[x] = OverBackground(sample(first) * scale, sample(first + 1) * alpha_scale, background);
    } else if constexpr (kChannels == 3) {
      // Luma is a plain weighted sum, so scaling its result once equals scaling the three channels
      // first.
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
  // Rounds up to whole bytes: a width of 8 gives 15 / 8 = 1 byte, a width of 10 gives 17 / 8 = 2.
  const std::size_t row_bytes = (static_cast<std::size_t>(image.width) + 7) / 8;
  std::vector<std::uint8_t> bytes(header.begin(), header.end());
  // Zeroed bytes mean white throughout, so the loop sets bits for black pixels alone and the
  // padding bits stay 0.
  bytes.resize(header.size() + row_bytes * static_cast<std::size_t>(image.height), 0);
  for (int y = 0; y < image.height; ++y) {
    std::uint8_t* row = &bytes[header.size() + row_bytes * static_cast<std::size_t>(y)];
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t grey = image.pixels[static_cast<std::size_t>(y) * image.width + x];
      if (grey != 0 && grey != 255)
        throw ToolError(
            "a PBM image holds black and white only, and this one has grey: write a "
            ".pgm or .png");
      // The leftmost pixel is the high bit: x = 10 sets 0x80 >> 2 = 0x20 in the row's second byte.
      if (grey == 0) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
  }
  return bytes;
}

// ---- recognising a format ------------------------------------------------

// What gavtool does with each kind of the shared image signatures: the
// decoder that reads it and the name its messages give it; a kind gavtool
// knows but does not read has no decoder.
struct KindDecoder {
  ImageKind kind;
  std::string_view name;
  Decoder decode;
};

// Row order sets the order of names in messages, not of matching, as FindImageSignature has
// already settled the kind. A name without a decoder carries its article because Chosen starts a
// sentence with it.
constexpr KindDecoder kKindDecoders[] = {
    {ImageKind::kPng, "PNG", DecodePng},      {ImageKind::kJpeg, "JPEG", DecodeJpeg},
    {ImageKind::kGif, "GIF", DecodeGif},      {ImageKind::kBmp, "BMP", DecodeBmp},
    {ImageKind::kTiff, "TIFF", DecodeTiff},   {ImageKind::kWebp, "WebP", DecodeWebp},
    {ImageKind::kPdf, "a PDF file", nullptr},
};

// The other file kinds by their first bytes, after the shared ones. The
// names of the rows with a decoder, in order after the shared kinds', are
// the formats gavtool says it reads.
struct Signature {
  ImageMark mark;
  std::string_view name;
  Decoder decode;
};

// Shared by the rows P1 to P7, so that ReadFormatNames lists them as one format.
constexpr std::string_view kNetpbm = "netpbm (PBM, PGM, PPM, PAM)";
// Recognise takes the first row that matches. The sv suffix keeps a mark's full length, where a
// plain C string would end at an embedded zero. The ftyp marks sit at offset 4, after four bytes
// that are not compared.
constexpr Signature kSignatures[] = {
    {{0, "P1"sv}, kNetpbm, DecodeNetpbm},
    {{0, "P2"sv}, kNetpbm, DecodeNetpbm},
    {{0, "P3"sv}, kNetpbm, DecodeNetpbm},
    {{0, "P4"sv}, kNetpbm, DecodeNetpbm},
    {{0, "P5"sv}, kNetpbm, DecodeNetpbm},
    {{0, "P6"sv}, kNetpbm, DecodeNetpbm},
    {{0, "P7"sv}, kNetpbm, DecodeNetpbm},
    {{0, "\0\0\0\x0CjP  \r\n\x87\n"sv}, "a JPEG 2000 file", nullptr},
    {{0, "\xFF\x4F\xFF\x51"sv}, "a JPEG 2000 file", nullptr},
    {{0, "\xFF\x0A"sv}, "a JPEG XL file", nullptr},
    {{0, "\0\0\0\x0CJXL \r\n\x87\n"sv}, "a JPEG XL file", nullptr},
    {{4, "ftypavif"sv}, "an AVIF file", nullptr},
    {{4, "ftypheic"sv}, "a HEIF file", nullptr},
    {{4, "ftypheix"sv}, "a HEIF file", nullptr},
    {{4, "ftypmif1"sv}, "a HEIF file", nullptr},
    {{0, "qoif"sv}, "a QOI file", nullptr},
    {{0, "8BPS"sv}, "a Photoshop file", nullptr},
    {{0, "gimp xcf"sv}, "a GIMP file", nullptr},
    {{0, "v/1\x01"sv}, "an OpenEXR file", nullptr},
    {{0, "\0\0\x01\0"sv}, "a Windows icon", nullptr},
    {{0, "%PDF"sv}, "a PDF file", nullptr},  // without the shared mark's dash
    {{0, "%!PS"sv}, "a PostScript file", nullptr},
    {{0, "<svg"sv}, "an SVG file", nullptr},
    {{0, "<?xml"sv}, "an XML (perhaps SVG) file", nullptr},
    {{0, "PK\x03\x04"sv}, "a ZIP archive", nullptr},
    {{0, "\x1F\x8B"sv}, "a gzip file", nullptr},
    {{0,
      "\x7F"
      "ELF"sv},
     "a program (ELF)",
     nullptr},
};

// Long enough for every mark.
constexpr std::size_t kSignatureBytes = 16;
static_assert(kImageSignatureBytes <= kSignatureBytes);
// A mark reaching past the bytes looked at could not match in full, so a longer row stops the
// build. The ftyp rows need 4 + 8 = 12 bytes.
static_assert(std::all_of(std::begin(kSignatures), std::end(kSignatures), [](const Signature& row) {
  return row.mark.offset + row.mark.bytes.size() <= kSignatureBytes;
}));
// Each kind the shared signatures can report needs a row in kKindDecoders. Without one, Recognise
// would drop through to the other table and could call a known image unknown.
static_assert(std::all_of(std::begin(kImageSignatures), std::end(kImageSignatures),
                          [](const ImageSignature& row) {
                            return std::any_of(
                                std::begin(kKindDecoders), std::end(kKindDecoders),
                                [&row](const KindDecoder& kind) { return kind.kind == row.kind; });
                          }));

// "PNG, JPEG, ... and netpbm (...)".
const std::string& ReadFormats() {
  // Built on the first call and kept, so the returned reference stays valid.
  static const std::string kList = [] {
    const std::vector<std::string_view> names = ReadFormatNames();
    std::string list;
    for (std::size_t index = 0; index < names.size(); ++index) {
      // The last name is joined by "and", the others by commas: "PNG, JPEG, GIF, BMP, TIFF, WebP
      // and netpbm (...)".
      if (index > 0) list += index + 1 == names.size() ? " and " : ", ";
      list += names[index];
    }
    return list;
  }();
  return kList;
}

Decoder Chosen(std::string_view name, Decoder decode) {
  if (decode != nullptr) return decode;
  throw ToolError(std::string(name) + ", which gavtool does not read; it reads " + ReadFormats());
}

// Returns a decoder or throws, never null: both tables go through Chosen, which turns a missing
// decoder into an error naming the format.
Decoder Recognise(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) throw ToolError("the file is empty");
  if (const ImageSignature* image = FindImageSignature(bytes)) {
    for (const KindDecoder& kind : kKindDecoders)
      if (kind.kind == image->kind) return Chosen(kind.name, kind.decode);
  }
  for (const Signature& row : kSignatures)
    if (HoldsMark(bytes, row.mark)) return Chosen(row.name, row.decode);
  throw ToolError("not an image in a format gavtool reads: " + ReadFormats());
}

// The bytes of a span as a source.
class SpanSource : public ByteSource {
 public:
  explicit SpanSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::size_t Read(std::uint8_t* out, std::size_t count) override {
    // Capping at what is left keeps offset_ within the span, so the subtraction cannot wrap. With
    // 10 bytes and offset_ at 8, a request for 4 returns 2 and the next returns 0.
    count = std::min(count, bytes_.size() - offset_);
    std::memcpy(out, bytes_.data() + offset_, count);
    offset_ += count;
    return count;
  }

 private:
  // A view only: the caller's bytes must outlive the source.
  std::span<const std::uint8_t> bytes_;
  std::size_t offset_ = 0;
};

}  // namespace

// Each name of a kind with a decoder once: the shared kinds', then the others'.
std::vector<std::string_view> ReadFormatNames() {
  std::vector<std::string_view> names;
  const auto add = [&names](std::string_view name, Decoder decode) {
    if (decode != nullptr && std::find(names.begin(), names.end(), name) == names.end())
      names.push_back(name);
  };
  for (const KindDecoder& kind : kKindDecoders) add(kind.name, kind.decode);
  for (const Signature& row : kSignatures) add(row.name, row.decode);
  return names;
}

void GreyFromSamples(const std::uint8_t* samples, int width, int channels, int bytes_per_sample,
                     float scale, float background, float* grey) {
  using Row = void (*)(const std::uint8_t*, int, float, float, float*);
  // Indexed by sample size, then channel count, so the layout is chosen once a row rather than
  // once a pixel: 16-bit RGBA takes kRows[1][3], GreyRow<4, 2>. Callers must pass 1 or 2 bytes and
  // 1 to 4 channels, as neither index is checked here.
  static constexpr Row kRows[2][4] = {
      {GreyRow<1, 1>, GreyRow<2, 1>, GreyRow<3, 1>, GreyRow<4, 1>},
      {GreyRow<1, 2>, GreyRow<2, 2>, GreyRow<3, 2>, GreyRow<4, 2>},
  };
  kRows[bytes_per_sample - 1][channels - 1](samples, width, scale, background, grey);
}

void FailDecoding(const std::string& format, const std::string& problem) {
  throw ToolError("not a readable " + format + " image: " + problem);
}

std::string ImageSizeProblem(long long width, long long height, Holding holding) {
  if (width < 1 || height < 1) return "the image is empty";
  if (width > kMaxImageSide || height > kMaxImageSide)
    return "the image is larger than " + std::to_string(kMaxImageSide) + " on a side";
  // Both sides are at most 1,000,000 by now, so the product cannot overflow.
  const long long pixels = width * height;
  const long long limit = holding == Holding::kWhole ? kMaxWholePixels : kMaxImagePixels;
  // The limit itself is allowed. 10000 x 10000 is 100,000,000 pixels: over the 67,108,864 of
  // kWhole, but within the 268,435,456 for decoders that go by rows.
  if (pixels <= limit) return {};
  return "the image is " + std::to_string(width) + " x " + std::to_string(height) + " pixels (" +
         std::to_string(pixels) + "), more than the " + std::to_string(limit) + " gavtool " +
         (holding == Holding::kWhole ? "decodes at once" : "reads");
}

void CheckImageSize(const std::string& format, long long width, long long height, Holding holding) {
  const std::string problem = ImageSizeProblem(width, height, holding);
  if (!problem.empty()) FailDecoding(format, problem);
}

void DecodeImage(std::span<const std::uint8_t> bytes, GreyRowSink& sink,
                 const DecodeOptions& options) {
  SpanSource source(bytes);
  DecodeImage(source, sink, options);
}

void DecodeImage(ByteSource& source, GreyRowSink& sink, const DecodeOptions& options) {
  ByteReader in(source);
  // Ahead must leave the bytes unread, because the decoder starts from the image's first byte. An
  // unrecognised format throws before the sink is touched.
  const Decoder decode = Recognise(in.Ahead(kSignatureBytes));
  decode(in, sink, options);
}

std::vector<std::uint8_t> EncodeImage(const GreyImage& image, ImageFormat format) {
  std::vector<std::uint8_t> bytes;
  if (format == ImageFormat::kPbm) return EncodePbm(image);
  if (format == ImageFormat::kPgm) {
    // A maxval of 255 makes each sample one byte, so the pixels can follow the header unchanged.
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
  // An empty file is how the writer reports failure.
  if (png.file.empty()) throw ToolError("PNG encoding failed: " + png.error);
  bytes.assign(png.file.begin(), png.file.end());
  return bytes;
}

}  // namespace gav::tool
