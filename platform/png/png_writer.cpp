/*
 * Encodes rows of grey pixels as a PNG built in memory. One Sink serves libpng as write target and
 * error target, so encoded bytes land directly in the result's string. A libpng error stores its
 * message there and jumps back into the writer, which drops the partial file.
 */
#include "platform/png/png_writer.h"

#include <png.h>

#include <cstdio>

namespace gav {

namespace {

struct Sink {
  std::string* file;
  char message[200] = {};
};

void Append(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  sink->file->append(reinterpret_cast<const char*>(data), length);
}

// Passed instead of null, which would make libpng install its default flush and treat the Sink as
// a FILE.
void Flush(png_structp) {}

void Fail(png_structp png, png_const_charp message) {
  auto* sink = static_cast<Sink*>(png_get_error_ptr(png));
  std::snprintf(sink->message, sizeof sink->message, "%s", message);
  png_longjmp(png, 1);
}

// libpng's warnings never reach the terminal.
void Ignore(png_structp, png_const_charp) {}

}  // namespace

PngResult WriteGreyPng(const GreyRows& image, PngCompression compression) {
  PngResult result;
  if (image.width <= 0 || image.height <= 0) {
    result.error = "an image without pixels";
    return result;
  }
  Sink sink{&result.file};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, Fail, Ignore);
  if (png == nullptr) {
    result.error = "out of memory";
    return result;
  }
  png_infop info = png_create_info_struct(png);
  // The jump target must be set before the calls below, since Fail lands here from any of them.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    result.file.clear();
    result.error = sink.message[0] != '\0' ? sink.message : "out of memory";
    return result;
  }
  png_set_write_fn(png, &sink, Append, Flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), image.bit_depth, PNG_COLOR_TYPE_GRAY,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The up filter stores differences from the row above, so a repeated row becomes zeros.
  if (compression == PngCompression::kFlatAreas) {
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_level(png, 3);
  } else {
    png_set_compression_level(png, 6);
  }
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    // Only the bytes the width needs are read, 90 for 720 one-bit pixels, so row_bytes may be
    // larger.
    png_write_row(
        png, const_cast<png_bytep>(image.rows + static_cast<std::size_t>(y) * image.row_bytes));
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return result;
}

PngEncoder DefaultPngEncoder() {
  return [](const GreyRows& image) { return WriteGreyPng(image, PngCompression::kDefault).file; };
}

}  // namespace gav
