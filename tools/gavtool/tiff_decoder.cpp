// TIFF through libtiff: the first page, in any layout libtiff's RGBA reader
// knows (strips or tiles, every photometric, bit depth and compression it
// was built with), read in bands of rows from the top.
//
// libtiff's RGBA pixels carry alpha premultiplied (it premultiplies
// unassociated alpha itself), so a pixel's grey is its luma plus the
// background's share of what it lets through. libtiff's messages go to a
// handler of ours, never to the terminal; the last error names the problem.
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tools/gavtool/image_decoders.h"

namespace gav::tool {
namespace {

struct TiffInput {
  std::span<const std::uint8_t> bytes;
  toff_t offset = 0;
  std::string error;
};

tsize_t ReadTiff(thandle_t handle, tdata_t out, tsize_t count) {
  auto* input = static_cast<TiffInput*>(handle);
  if (count <= 0 || input->offset >= input->bytes.size()) return 0;
  const std::size_t part = std::min(static_cast<std::size_t>(count),
                                    input->bytes.size() - static_cast<std::size_t>(input->offset));
  std::memcpy(out, input->bytes.data() + input->offset, part);
  input->offset += part;
  return static_cast<tsize_t>(part);
}

tsize_t WriteTiff(thandle_t, tdata_t, tsize_t) {
  return 0;
}

toff_t SeekTiff(thandle_t handle, toff_t offset, int whence) {
  auto* input = static_cast<TiffInput*>(handle);
  toff_t base = 0;
  if (whence == SEEK_CUR) base = input->offset;
  if (whence == SEEK_END) base = input->bytes.size();
  input->offset = base + offset;
  return input->offset;
}

int CloseTiff(thandle_t) {
  return 0;
}

toff_t SizeOfTiff(thandle_t handle) {
  return static_cast<TiffInput*>(handle)->bytes.size();
}

int MapTiff(thandle_t, tdata_t*, toff_t*) {
  return 0;
}

void UnmapTiff(thandle_t, tdata_t, toff_t) {}

// The handle of a file opened with TIFFClientOpen is its client data.
void KeepError(thandle_t handle, const char*, const char* format, va_list arguments) {
  if (handle == nullptr) return;
  char text[256];
  std::vsnprintf(text, sizeof text, format, arguments);
  static_cast<TiffInput*>(handle)->error = text;
}

struct TiffCloser {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

struct ImageEnder {
  void operator()(TIFFRGBAImage* image) const { TIFFRGBAImageEnd(image); }
};

}  // namespace

void DecodeTiff(ByteReader& in, GreyRowSink& sink, const DecodeOptions& options) {
  const std::vector<std::uint8_t> whole = in.ReadToEnd();
  const std::span<const std::uint8_t> bytes(whole);
  TIFFSetErrorHandler(nullptr);
  TIFFSetWarningHandler(nullptr);
  TIFFSetErrorHandlerExt(KeepError);
  TIFFSetWarningHandlerExt(nullptr);
  TiffInput input{bytes, 0, {}};
  const auto fail = [&input](const std::string& fallback) {
    FailDecoding("TIFF", input.error.empty() ? fallback : input.error);
  };
  const std::unique_ptr<TIFF, TiffCloser> tiff(TIFFClientOpen("TIFF", "rm", &input, ReadTiff,
                                                              WriteTiff, SeekTiff, CloseTiff,
                                                              SizeOfTiff, MapTiff, UnmapTiff));
  if (tiff == nullptr) fail("the header cannot be read");
  char message[1024] = {};
  if (TIFFRGBAImageOK(tiff.get(), message) == 0) fail(message);
  TIFFRGBAImage image{};
  if (TIFFRGBAImageBegin(&image, tiff.get(), 1, message) == 0) fail(message);
  const std::unique_ptr<TIFFRGBAImage, ImageEnder> ender(&image);
  const int width = static_cast<int>(std::min<std::uint32_t>(image.width, kMaxImageSide + 1));
  const int height = static_cast<int>(std::min<std::uint32_t>(image.height, kMaxImageSide + 1));
  CheckImageSize("TIFF", width, height, Holding::kByRows);
  image.req_orientation = ORIENTATION_TOPLEFT;
  const int band = std::max(1, (1 << 22) / width);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * band);
  std::vector<float> grey(static_cast<std::size_t>(width));
  sink.Begin(width, height);
  for (int top = 0; top < height; top += band) {
    const int rows = std::min(band, height - top);
    image.row_offset = top;
    image.col_offset = 0;
    if (TIFFRGBAImageGet(&image, pixels.data(), static_cast<std::uint32_t>(width),
                         static_cast<std::uint32_t>(rows)) == 0)
      fail("the image data cannot be read");
    for (int row = 0; row < rows; ++row) {
      const std::uint32_t* line = &pixels[static_cast<std::size_t>(row) * width];
      for (int x = 0; x < width; ++x) {
        const std::uint32_t pixel = line[x];
        const float clear = 1.0F - static_cast<float>(TIFFGetA(pixel)) / 255.0F;
        grey[x] = Luma(static_cast<float>(TIFFGetR(pixel)), static_cast<float>(TIFFGetG(pixel)),
                       static_cast<float>(TIFFGetB(pixel))) +
                  clear * options.background;
      }
      sink.Row(grey);
    }
  }
}

}  // namespace gav::tool
