// GIF through giflib: the first frame on its logical screen.
//
// The frame's transparent colour (from the graphics control extension
// before it) and the screen outside the frame show the background: the
// screen's own background colour is left aside, as browsers do. An
// interlaced frame arrives in four passes, so the frame is held whole.
// giflib reads the file as it decodes, so nothing after the first frame is
// read.
#include <gif_lib.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "tools/gavtool/image_decoders.h"
#include "tools/gavtool/tool_files.h"

namespace gav::tool {
namespace {

struct GifInput {
  ByteReader& in;
  // A failure to read, kept to be thrown once giflib has returned: an
  // exception may not pass through its C frames.
  std::exception_ptr failure;
};

int ReadGif(GifFileType* gif, GifByteType* out, int count) {
  auto* input = static_cast<GifInput*>(gif->UserData);
  try {
    return static_cast<int>(input->in.Read(out, static_cast<std::size_t>(std::max(count, 0))));
  } catch (const ToolError&) {
    input->failure = std::current_exception();
    return 0;
  }
}

[[noreturn]] void Fail(int error) {
  const char* text = GifErrorString(error);
  FailDecoding("GIF", text != nullptr ? text : "error " + std::to_string(error));
}

struct GifCloser {
  void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};

}  // namespace

void DecodeGif(ByteReader& in, GreyRowSink& sink, const DecodeOptions& options) {
  GifInput input{in, nullptr};
  const auto fail = [&input](int error) {
    if (input.failure) std::rethrow_exception(input.failure);
    Fail(error);
  };
  int error = 0;
  const std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&input, ReadGif, &error));
  if (gif == nullptr) fail(error);
  const int width = gif->SWidth;
  const int height = gif->SHeight;
  // The screen is handed on row by row; only the frame is held whole.
  CheckImageSize("GIF", width, height, Holding::kByRows);
  int transparent = NO_TRANSPARENT_COLOR;
  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) fail(gif->Error);
    if (record == TERMINATE_RECORD_TYPE) FailDecoding("GIF", "the file holds no image");
    if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) fail(gif->Error);
      if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr) {
        GraphicsControlBlock control{};
        if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
          transparent = control.TransparentColor;
      }
      while (block != nullptr)
        if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) fail(gif->Error);
      continue;
    }
    if (record != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif.get()) == GIF_ERROR) fail(gif->Error);
    break;
  }
  const GifImageDesc& frame = gif->Image;
  const ColorMapObject* colours = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
  if (colours == nullptr) FailDecoding("GIF", "the image has no colour table");
  if (frame.Width < 1 || frame.Height < 1) FailDecoding("GIF", "the image is empty");
  CheckImageSize("GIF", frame.Width, frame.Height, Holding::kWhole);
  std::vector<GifPixelType> indices(static_cast<std::size_t>(frame.Width) * frame.Height);
  const auto read_line = [&](int line) {
    if (DGifGetLine(gif.get(), &indices[static_cast<std::size_t>(line) * frame.Width],
                    frame.Width) == GIF_ERROR)
      fail(gif->Error);
  };
  if (frame.Interlace) {
    constexpr int kStarts[4] = {0, 4, 2, 1};
    constexpr int kSteps[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
      for (int line = kStarts[pass]; line < frame.Height; line += kSteps[pass]) read_line(line);
  } else {
    for (int line = 0; line < frame.Height; ++line) read_line(line);
  }
  // Each colour's grey, the transparent one and those past the table the background.
  float grey_of_index[256];
  for (int index = 0; index < 256; ++index) {
    if (index == transparent || index >= colours->ColorCount) {
      grey_of_index[index] = options.background;
    } else {
      const GifColorType& colour = colours->Colors[index];
      grey_of_index[index] = Luma(colour.Red, colour.Green, colour.Blue);
    }
  }
  std::vector<float> grey(static_cast<std::size_t>(width));
  sink.Begin(width, height);
  for (int y = 0; y < height; ++y) {
    std::fill(grey.begin(), grey.end(), options.background);
    const int line = y - frame.Top;
    if (line >= 0 && line < frame.Height) {
      const GifPixelType* row = &indices[static_cast<std::size_t>(line) * frame.Width];
      for (int x = std::max(0, frame.Left); x < std::min(width, frame.Left + frame.Width); ++x)
        grey[x] = grey_of_index[row[x - frame.Left]];
    }
    sink.Row(grey);
  }
}

}  // namespace gav::tool
