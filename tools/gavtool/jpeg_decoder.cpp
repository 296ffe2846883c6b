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
//
// A photo whose Exif block gives an Orientation other than 1 (a phone held
// upright) is turned as it says before it is scaled; the reduction then
// keeps the least size on the sides as seen.
#include <turbojpeg.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tools/gavtool/exif_orientation.h"
#include "tools/gavtool/image_decoders.h"
#include "tools/gavtool/oriented_rows.h"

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

// SOF0 to SOF15, but for DHT (C4), JPG (C8) and DAC (CC).
bool StartsAFrame(int code) {
  return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

// Most bytes an 8 x 8 block of one component takes in one scan: at most
// 16 + 15 bits for its DC and 16 + 14 for each of 63 AC coefficients (241
// bytes), doubled for stuffed FF bytes, and rounded up.
constexpr std::size_t kMostScanBytesPerBlock = 1024;
// Before any frame header, and beside the blocks: tables, restart markers;
// and the bytes passed over before a marker.
constexpr std::size_t kScanBytesBesideBlocks = 65536;
// All the segments but the scans' data (tables, comments, Exif, ICC).
constexpr std::size_t kMostSegmentBytes = std::size_t{64} << 20;

// The bytes of the JPEG from its start to its end of image, or to the end
// of the stream where there is none. Between segments, bytes before a
// marker are passed over as the decoder passes them (it warns of them, and
// so refuses the file), as are a FF 00 and fill bytes; in a scan's
// entropy-coded data, FF 00 is a stuffed FF and RST0 to RST7 belong to the
// data. A scan longer than its frame's blocks could fill, more than 64 KiB
// before a marker or 64 MiB of segments end the reading there (and the
// decoder refuses what it got), so endless bytes are not read for ever.
class JpegBytes {
 public:
  explicit JpegBytes(ByteReader& in) : in_(in) {}

  std::vector<std::uint8_t> Read() {
    Take();  // SOI, the signature's FF D8
    Take();
    int code = NextMarker();
    while (code >= 0 && code != kEndOfImage && bytes_.size() <= allowed_) {
      if (StandsAlone(code)) {
        code = NextMarker();
        continue;
      }
      const int high = Take();
      const int low = Take();
      if (low < 0) break;
      const std::size_t length = static_cast<std::size_t>(high << 8 | low);
      const std::size_t start = bytes_.size();
      if (length > 2 && !TakeExact(length - 2)) break;
      if (StartsAFrame(code) && length >= 8) ReadFrameSize(start);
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

  // The longest a scan may be, from the frame header at `start`: its
  // height, width and number of components.
  void ReadFrameSize(std::size_t start) {
    const std::size_t height = bytes_[start + 1] << 8 | bytes_[start + 2];
    const std::size_t width = bytes_[start + 3] << 8 | bytes_[start + 4];
    const std::size_t components = bytes_[start + 5];
    scan_limit_ = kScanBytesBesideBlocks +
                  (width + 7) / 8 * ((height + 7) / 8) * components * kMostScanBytesPerBlock;
  }

  // The code of the next marker: passing over anything else before it, at
  // most kScanBytesBesideBlocks bytes.
  int NextMarker() { return MarkerBefore(bytes_.size() + kScanBytesBesideBlocks); }

  // The code of the marker that ends a scan's entropy-coded data.
  int MarkerAfterScan() {
    allowed_ += scan_limit_;
    return MarkerBefore(bytes_.size() + scan_limit_);
  }

  // The code of the next marker but for stuffed bytes (FF 00) and restart
  // markers; -1 where the stream ends, or at `end`.
  int MarkerBefore(std::size_t end) {
    const auto take = [this, end] { return bytes_.size() < end ? Take() : -1; };
    for (;;) {
      int byte = take();
      while (byte >= 0 && byte != 0xFF) byte = take();
      while (byte == 0xFF) byte = take();
      if (byte < 0) return byte;
      if (byte != 0 && (byte < 0xD0 || byte > 0xD7)) return byte;
    }
  }

  ByteReader& in_;
  std::vector<std::uint8_t> bytes_;
  std::size_t scan_limit_ = kScanBytesBesideBlocks;
  // The most bytes read so far may hold: the segments', and each scan's limit.
  std::size_t allowed_ = kMostSegmentBytes;
};

}  // namespace

void DecodeJpeg(ByteReader& in, GreyRowSink& seen, const DecodeOptions& options) {
  const std::vector<std::uint8_t> whole = JpegBytes(in).Read();
  const std::span<const std::uint8_t> bytes(whole);
  const int orientation = JpegExifOrientation(bytes);
  OrientedRows sink(seen, orientation);
  DecodeOptions stored_sides = options;
  if (SwapsSides(orientation)) {
    stored_sides.least_width = options.least_height;
    stored_sides.least_height = options.least_width;
  }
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
  const tjscalingfactor factor = Reduction(width, height, stored_sides);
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
  sink.Finish();
}

}  // namespace gav::tool
