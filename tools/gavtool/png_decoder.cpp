// PNG through libpng, row by row as the file is read: only an interlaced
// image, whose passes fill the whole image before any row is final, is held
// whole. Palettes and a transparent colour (tRNS) are expanded to grey or
// RGB with alpha. Nothing after the last row's data is read.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "tools/gavtool/image_decoders.h"
#include "tools/gavtool/tool_files.h"

namespace gav::tool {
namespace {

struct PngSource {
  ByteReader& in;
  char message[200] = {};
  // A failure to read, kept to be thrown once libpng has returned: an
  // exception may not pass through its C frames.
  std::exception_ptr failure;
};

void PngRead(png_structp png, png_bytep out, png_size_t count) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  std::size_t got = 0;
  try {
    got = source->in.Read(out, count);
  } catch (const ToolError&) {
    source->failure = std::current_exception();
  }
  if (source->failure) png_error(png, "the file cannot be read");
  if (got < count) png_error(png, "the file is truncated");
}

void PngFail(png_structp png, png_const_charp message) {
  auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
  std::snprintf(source->message, sizeof source->message, "%s", message);
  png_longjmp(png, 1);
}

void PngWarn(png_structp, png_const_charp) {}

// Whether the image is too large to decode, the reason then in the message.
bool SizeRefused(PngSource& source, int width, int height, Holding holding) {
  const std::string problem = ImageSizeProblem(width, height, holding);
  std::snprintf(source.message, sizeof source.message, "%s", problem.c_str());
  return !problem.empty();
}

// libpng reports errors by longjmp, so no object with a destructor may live
// between here and the setjmp: the buffers belong to the caller.
bool DecodePngRows(PngSource& source, GreyRowSink& sink, float background,
                   std::vector<std::uint8_t>& samples, std::vector<float>& grey,
                   std::vector<png_bytep>& rows) {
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
  // The passes of an interlaced image fill the whole image before any row is final.
  const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  if (SizeRefused(source, width, height, interlaced ? Holding::kWhole : Holding::kByRows)) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_expand(png);  // palettes and tRNS too: a transparent colour becomes alpha
  if (interlaced) png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const int channels = png_get_channels(png, info);
  const int bytes_per_sample = png_get_bit_depth(png, info) == 16 ? 2 : 1;
  const float scale = bytes_per_sample == 2 ? 255.0F / 65535.0F : 1.0F;
  const std::size_t row_bytes = png_get_rowbytes(png, info);
  grey.resize(static_cast<std::size_t>(width));
  sink.Begin(width, height);
  if (interlaced) {
    samples.resize(row_bytes * static_cast<std::size_t>(height));
    rows.resize(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) rows[static_cast<std::size_t>(y)] = &samples[row_bytes * y];
    png_read_image(png, rows.data());
    for (int y = 0; y < height; ++y) {
      GreyFromSamples(rows[static_cast<std::size_t>(y)], width, channels, bytes_per_sample, scale,
                      background, grey.data());
      sink.Row(grey);
    }
  } else {
    samples.resize(row_bytes);
    for (int y = 0; y < height; ++y) {
      png_read_row(png, samples.data(), nullptr);
      GreyFromSamples(samples.data(), width, channels, bytes_per_sample, scale, background,
                      grey.data());
      sink.Row(grey);
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

void DecodePng(ByteReader& in, GreyRowSink& sink, const DecodeOptions& options) {
  PngSource source{in, {}, nullptr};
  std::vector<std::uint8_t> samples;
  std::vector<float> grey;
  std::vector<png_bytep> rows;
  if (!DecodePngRows(source, sink, options.background, samples, grey, rows)) {
    if (source.failure) std::rethrow_exception(source.failure);
    FailDecoding("PNG", source.message);
  }
}

}  // namespace gav::tool
