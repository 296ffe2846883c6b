// WebP through libwebp: a still image, lossy or lossless, with or without
// alpha. Where the picture needs far fewer pixels, libwebp's own scaler
// (an area average when it shrinks) decodes straight to a whole fraction
// of the size that still has at least the pixels wanted. An animation is
// refused by name.
#include <webp/decode.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tools/gavtool/image_decoders.h"

namespace gav::tool {
namespace {

// Words for a libwebp status, used both when the header is read and when the pixels are decoded. A
// status not named here still gives its number.
std::string StatusText(VP8StatusCode status) {
  switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY:
      return "out of memory";
    case VP8_STATUS_INVALID_PARAM:
      return "an invalid parameter";
    case VP8_STATUS_BITSTREAM_ERROR:
      return "the data are damaged";
    case VP8_STATUS_UNSUPPORTED_FEATURE:
      return "a feature libwebp does not support";
    case VP8_STATUS_NOT_ENOUGH_DATA:
      return "the file is truncated";
    default:
      return "error " + std::to_string(static_cast<int>(status));
  }
}

// Frees the pixel memory libwebp allocated behind the buffer, not the WebPDecBuffer itself, which
// is part of the config on the stack.
struct BufferFreer {
  void operator()(WebPDecBuffer* buffer) const { WebPFreeDecBuffer(buffer); }
};

}  // namespace

void DecodeWebp(ByteReader& in, GreyRowSink& sink, const DecodeOptions& options) {
  // The file is held whole because WebPDecode gets it in one piece; bytes only points into it, so
  // whole must outlive the decoding.
  const std::vector<std::uint8_t> whole = in.ReadToEnd();
  const std::span<const std::uint8_t> bytes(whole);
  WebPDecoderConfig config;
  if (WebPInitDecoderConfig(&config) == 0) FailDecoding("WebP", "libwebp's version differs");
  const VP8StatusCode features = WebPGetFeatures(bytes.data(), bytes.size(), &config.input);
  if (features != VP8_STATUS_OK) FailDecoding("WebP", StatusText(features));
  if (config.input.has_animation != 0)
    FailDecoding("WebP", "an animation, which gavtool does not read (only still images)");
  const int width = config.input.width;
  const int height = config.input.height;
  CheckImageSize("WebP", width, height, Holding::kByRows);
  // The smaller quotient decides, so neither axis falls below what is wanted: 4000 x 3000 for at
  // least 720 x 348 gives min(5, 8) = 5, hence 800 x 600. The inner max keeps a least size of 0
  // from dividing by zero, the outer one leaves a picture smaller than wanted at its own size.
  const int divisor = std::max(1, std::min(width / std::max(1, options.least_width),
                                           height / std::max(1, options.least_height)));
  int decoded_width = width;
  int decoded_height = height;
  if (divisor > 1) {
    // Rounded up, so 1001 halved becomes 501.
    decoded_width = (width + divisor - 1) / divisor;
    decoded_height = (height + divisor - 1) / divisor;
    config.options.use_scaling = 1;
    config.options.scaled_width = decoded_width;
    config.options.scaled_height = decoded_height;
  }
  // The size is checked again because the scaled picture, unlike the full-size one, is held whole.
  CheckImageSize("WebP", decoded_width, decoded_height, Holding::kWhole);
  config.output.colorspace = MODE_RGBA;
  const VP8StatusCode decoded = WebPDecode(bytes.data(), bytes.size(), &config);
  // Taken before the status is looked at, so the buffer is also released when decoding failed.
  const std::unique_ptr<WebPDecBuffer, BufferFreer> freer(&config.output);
  if (decoded != VP8_STATUS_OK) FailDecoding("WebP", StatusText(decoded));
  const WebPRGBABuffer& rgba = config.output.u.RGBA;
  std::vector<float> grey(static_cast<std::size_t>(decoded_width));
  sink.Begin(decoded_width, decoded_height);
  for (int y = 0; y < decoded_height; ++y) {
    // Rows lie stride bytes apart, which need not be 4 * decoded_width; the wider type keeps the
    // offset from overflowing int.
    const std::uint8_t* row = rgba.rgba + static_cast<std::ptrdiff_t>(y) * rgba.stride;
    for (int x = 0; x < decoded_width; ++x) {
      const std::uint8_t* pixel = &row[4 * x];
      // MODE_RGBA leaves the colours unmultiplied by alpha, so alpha is applied once, here, as 0
      // to 1.
      grey[x] =
          OverBackground(Luma(pixel[0], pixel[1], pixel[2]), pixel[3] / 255.0F, options.background);
    }
    sink.Row(grey);
  }
}

}  // namespace gav::tool
