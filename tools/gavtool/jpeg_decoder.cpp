// JPEG through libjpeg-turbo's TurboJPEG API.
//
// Grey comes straight from the decoder: a colour JPEG stores Y'CbCr, whose
// Y' is the Rec. 601 luma, so the colour planes are never decoded. Where the
// picture needs far fewer pixels than the photo has, the decoder's own
// scaling (1/2, 1/4, 1/8 of each side, the DCT blocks averaged) hands over
// the smallest image that still has at least the pixels wanted: a 4000 x
// 3000 photo becomes 500 x 375 for a 256 x 256 picture, in a fraction of the
// time of a full decode. CMYK and YCCK JPEGs (Adobe's, inverted) are decoded
// as CMYK and made grey here. Any error or warning of the decoder (a damaged
// or truncated file) refuses the file.
//
// TurboJPEG takes the file whole, so the file is first read marker by
// marker, as the decoder will read it, up to the end of the image (EOI):
// bytes after it are never read, however many follow in a pipe.
#include <turbojpeg.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tools/gavtool/image_decoders.h"

namespace gav::tool {
namespace {

struct HandleCloser {
  void operator()(void* handle) const { tjDestroy(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

[[noreturn]] void Fail(tjhandle handle) {
  FailDecoding("JPEG", tjGetErrorStr2(handle));
}

// The smallest of the decoder's reductions that keeps both sides at least
// the least size.
tjscalingfactor Reduction(int width, int height, const DecodeOptions& options) {
  for (const int denominator : {8, 4, 2}) {
    const tjscalingfactor factor{1, denominator};
    if (TJSCALED(width, factor) >= options.least_width &&
        TJSCALED(height, factor) >= options.least_height)
      return factor;
  }
  return {1, 1};
}

// The markers that stand alone, without a length: RST0 to RST7, SOI, EOI and TEM.
bool StandsAlone(int code) {
  return (code >= 0xD0 && code <= 0xD9) || code == 0x01;
}

constexpr int kEndOfImage = 0xD9;
constexpr int kStartOfScan = 0xDA;

// The bytes of the JPEG from its start to its end of image, or to the end
// of the stream where there is none. Between segments, bytes before a
// marker are passed over as the decoder passes them (it warns of them, and
// so refuses the file), as are a FF 00 and fill bytes; in a scan's
// entropy-coded data, FF 00 is a stuffed FF and RST0 to RST7 belong to the
// data.
class JpegBytes {
 public:
  explicit JpegBytes(ByteReader& in) : in_(in) {}

  std::vector<std::uint8_t> Read() {
    Take();  // SOI, the signature's FF D8
    Take();
    int code = NextMarker();
    while (code >= 0 && code != kEndOfImage) {
      if (StandsAlone(code)) {
        code = NextMarker();
        continue;
      }
      const int high = Take();
      const int low = Take();
      if (low < 0) break;
      const std::size_t length = static_cast<std::size_t>(high << 8 | low);
      if (length > 2 && !TakeExact(length - 2)) break;
      code = code == kStartOfScan ? MarkerAfterScan() : NextMarker();
    }
    return std::move(bytes_);
  }

 private:
  int Take() {
    const int byte = in_.Get();
    if (byte >= 0) bytes_.push_back(static_cast<std::uint8_t>(byte));
    return byte;
  }

  bool TakeExact(std::size_t count) {
    const std::size_t held = bytes_.size();
    bytes_.resize(held + count);
    const std::size_t got = in_.Read(bytes_.data() + held, count);
    bytes_.resize(held + got);
    return got == count;
  }

  // The code of the next marker, or -1 at the end of the stream.
  int NextMarker() {
    for (;;) {
      int byte = Take();
      while (byte >= 0 && byte != 0xFF) byte = Take();
      while (byte == 0xFF) byte = Take();
      if (byte != 0) return byte;
    }
  }

  // The code of the marker that ends a scan's entropy-coded data.
  int MarkerAfterScan() {
    for (;;) {
      int byte = Take();
      while (byte >= 0 && byte != 0xFF) byte = Take();
      while (byte == 0xFF) byte = Take();
      if (byte < 0) return byte;
      if (byte != 0 && (byte < 0xD0 || byte > 0xD7)) return byte;
    }
  }

  ByteReader& in_;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace

void DecodeJpeg(ByteReader& in, GreyRowSink& sink, const DecodeOptions& options) {
  const std::vector<std::uint8_t> whole = JpegBytes(in).Read();
  const std::span<const std::uint8_t> bytes(whole);
  const Handle handle(tjInitDecompress());
  if (handle == nullptr) Fail(nullptr);
  int width = 0;
  int height = 0;
  int subsampling = 0;
  int colorspace = 0;
  if (tjDecompressHeader3(handle.get(), bytes.data(), static_cast<unsigned long>(bytes.size()),
                          &width, &height, &subsampling, &colorspace) != 0)
    Fail(handle.get());
  CheckImageSize("JPEG", width, height, Holding::kByRows);
  const tjscalingfactor factor = Reduction(width, height, options);
  const int scaled_width = TJSCALED(width, factor);
  const int scaled_height = TJSCALED(height, factor);
  CheckImageSize("JPEG", scaled_width, scaled_height, Holding::kWhole);
  const bool cmyk = colorspace == TJCS_CMYK || colorspace == TJCS_YCCK;
  const int channels = cmyk ? 4 : 1;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(scaled_width) * scaled_height *
                                   channels);
  if (tjDecompress2(handle.get(), bytes.data(), static_cast<unsigned long>(bytes.size()),
                    pixels.data(), scaled_width, 0, scaled_height, cmyk ? TJPF_CMYK : TJPF_GRAY,
                    TJFLAG_STOPONWARNING) != 0)
    Fail(handle.get());
  std::vector<float> grey(static_cast<std::size_t>(scaled_width));
  sink.Begin(scaled_width, scaled_height);
  for (int y = 0; y < scaled_height; ++y) {
    const std::uint8_t* row = &pixels[static_cast<std::size_t>(y) * scaled_width * channels];
    if (!cmyk) {
      for (int x = 0; x < scaled_width; ++x) grey[x] = row[x];
    } else {
      // Inverted CMYK: each stored value is 255 less the ink, so a colour is
      // its value times K's.
      for (int x = 0; x < scaled_width; ++x) {
        const std::uint8_t* ink = &row[4 * x];
        const float black = ink[3] / 255.0F;
        grey[x] = Luma(ink[0] * black, ink[1] * black, ink[2] * black);
      }
    }
    sink.Row(grey);
  }
}

}  // namespace gav::tool
