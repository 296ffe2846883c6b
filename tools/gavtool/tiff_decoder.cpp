// TIFF through libtiff: the first page, in any layout libtiff's RGBA reader
// knows (strips or tiles, every photometric, bit depth and compression it
// was built with), read in bands of rows from the top.
//
// libtiff decodes a strip or tile whole, so one of more than
// kMaxWholePixels is refused from the header, as is an image of more than
// kMaxImagePixels; libtiff itself may allocate no more than kMaxWholePixels
// of RGBA at once. Each band holds whole strips or tiles: a band that ended
// inside one would have the next band decode it again from its start.
//
// libtiff's RGBA pixels carry alpha premultiplied (it premultiplies
// unassociated alpha itself), so a pixel's grey is its luma plus the
// background's share of what it lets through. libtiff's messages go to a
// handler of ours, never to the terminal; the last error names the problem.
//
// The Orientation tag is followed: libtiff's reader mirrors the rows of 1 to
// 4 itself, band by band; an image of 5 to 8 (its sides swapped) is read as
// stored and turned whole (oriented_rows.h), so it may hold no more than
// kMaxWholePixels.
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tools/gavtool/image_decoders.h"
#include "tools/gavtool/oriented_rows.h"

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

struct OptionsFreer {
  void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

// The most libtiff may allocate at once: a strip or tile of kMaxWholePixels in RGBA.
constexpr tmsize_t kMaxLibraryAllocation = kMaxWholePixels * 4;

// Rows a band holds, about kBandPixels pixels: whole strips or tiles.
constexpr long long kBandPixels = 1 << 22;

// The rows libtiff decodes together (a strip's or a row of tiles'), refused
// when one strip or tile is more than it may decode at once.
int UnitRows(TIFF* tiff, int width, int height) {
  std::uint32_t across = static_cast<std::uint32_t>(width);
  std::uint32_t down = 0;
  const bool tiled = TIFFIsTiled(tiff) != 0;
  if (tiled) {
    TIFFGetFieldDefaulted(tiff, TIFFTAG_TILEWIDTH, &across);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_TILELENGTH, &down);
  } else {
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &down);
  }
  const long long rows = std::clamp<long long>(down, 1, height);
  const long long pixels = static_cast<long long>(across) * rows;
  if (!tiled && rows == height) CheckImageSize("TIFF", width, height, Holding::kWhole);
  if (pixels > kMaxWholePixels)
    FailDecoding("TIFF", std::string("its ") + (tiled ? "tiles" : "strips") + " are " +
                             std::to_string(across) + " x " + std::to_string(rows) + " pixels (" +
                             std::to_string(pixels) + "), more than the " +
                             std::to_string(kMaxWholePixels) + " gavtool decodes at once");
  return static_cast<int>(rows);
}

}  // namespace

void DecodeTiff(ByteReader& in, GreyRowSink& seen, const DecodeOptions& options) {
  const std::vector<std::uint8_t> whole = in.ReadToEnd();
  const std::span<const std::uint8_t> bytes(whole);
  // libtiff's handlers are the process's: a batch's workers set them once.
  static std::once_flag handlers_set;
  std::call_once(handlers_set, [] {
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    TIFFSetErrorHandlerExt(KeepError);
    TIFFSetWarningHandlerExt(nullptr);
  });
  TiffInput input{bytes, 0, {}};
  const auto fail = [&input](const std::string& fallback) {
    FailDecoding("TIFF", input.error.empty() ? fallback : input.error);
  };
  const std::unique_ptr<TIFFOpenOptions, OptionsFreer> open_options(TIFFOpenOptionsAlloc());
  if (open_options == nullptr) fail("out of memory");
  TIFFOpenOptionsSetMaxSingleMemAlloc(open_options.get(), kMaxLibraryAllocation);
  const std::unique_ptr<TIFF, TiffCloser> tiff(
      TIFFClientOpenExt("TIFF", "rm", &input, ReadTiff, WriteTiff, SeekTiff, CloseTiff, SizeOfTiff,
                        MapTiff, UnmapTiff, open_options.get()));
  if (tiff == nullptr) fail("the header cannot be read");
  char message[1024] = {};
  if (TIFFRGBAImageOK(tiff.get(), message) == 0) fail(message);
  TIFFRGBAImage image{};
  if (TIFFRGBAImageBegin(&image, tiff.get(), 1, message) == 0) fail(message);
  const std::unique_ptr<TIFFRGBAImage, ImageEnder> ender(&image);
  const int width = static_cast<int>(std::min<std::uint32_t>(image.width, kMaxImageSide + 1));
  const int height = static_cast<int>(std::min<std::uint32_t>(image.height, kMaxImageSide + 1));
  CheckImageSize("TIFF", width, height, Holding::kByRows);
  // libtiff mirrors but never swaps the sides: an image that swaps them is
  // asked for as stored (no mirroring) and turned here.
  const bool turned_here = SwapsSides(image.orientation);
  if (turned_here) CheckImageSize("TIFF", width, height, Holding::kWhole);
  image.req_orientation = turned_here ? image.orientation : ORIENTATION_TOPLEFT;
  OrientedRows sink(seen, turned_here ? image.orientation : 1);
  const int unit = UnitRows(tiff.get(), width, height);
  const int band = unit * static_cast<int>(std::max<long long>(1, kBandPixels / width / unit));
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * band);
  std::vector<float> grey(static_cast<std::size_t>(width));
  sink.Begin(width, height);
  // libtiff counts row_offset in the file's rows, and turns each band of an
  // image stored bottom first over on its own: such an image's bands are
  // read from the file's last.
  const bool bottom_first = !turned_here && (image.orientation == ORIENTATION_BOTLEFT ||
                                             image.orientation == ORIENTATION_BOTRIGHT);
  const int bands = (height + band - 1) / band;
  for (int index = 0; index < bands; ++index) {
    const int first = (bottom_first ? bands - 1 - index : index) * band;
    const int rows = std::min(band, height - first);
    image.row_offset = first;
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
  sink.Finish();
}

}  // namespace gav::tool
