// gavtool import on arbitrary files (PNG, JPEG, GIF, BMP, TIFF, WebP, netpbm),
// through its library: a clear ToolError or a well-formed picture, and no
// word of a decoding library on standard error (gavtool's own one-line error
// is all a user sees).
//
// Input: byte 0 picks the options (bit 0 the shown area, bit 1 dithering,
// bit 2 the aspect kept, bits 3-5 the background grade), the rest is the file.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <span>
#include <string>

#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/fuzz_targets.h"
#include "tools/gavtool/image_codec.h"
#include "tools/gavtool/import_picture.h"
#include "tools/gavtool/tool_files.h"

// The sanitizers' own reports keep going to the real standard error.
extern "C" void __sanitizer_set_report_fd(void* fd) __attribute__((weak));

namespace gav::fuzz {
namespace {

// Standard error goes to a memory file while it lives; Taken() is what was
// written there.
class StandardErrorCaught {
 public:
  StandardErrorCaught() {
    static const int real = [] {
      const int saved = ::dup(STDERR_FILENO);
      if (__sanitizer_set_report_fd != nullptr)
        __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(saved)));
      return saved;
    }();
    static const int caught = ::memfd_create("import-stderr", 0);
    real_ = real;
    caught_ = caught;
    Require(real_ >= 0 && caught_ >= 0 && ::ftruncate(caught_, 0) == 0 &&
                ::lseek(caught_, 0, SEEK_SET) == 0 && ::dup2(caught_, STDERR_FILENO) >= 0,
            "standard error cannot be caught");
  }
  ~StandardErrorCaught() { ::dup2(real_, STDERR_FILENO); }
  StandardErrorCaught(const StandardErrorCaught&) = delete;
  StandardErrorCaught& operator=(const StandardErrorCaught&) = delete;

  std::string Taken() const {
    std::string text(256, '\0');
    const ssize_t got = ::pread(caught_, text.data(), text.size(), 0);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return text;
  }

 private:
  int real_ = -1;
  int caught_ = -1;
};

// Keeps the size of the image the decoder hands on, and nothing else.
class ImageSize : public tool::GreyRowSink {
 public:
  void Begin(int width, int height) override {
    width_ = width;
    height_ = height;
  }
  void Row(std::span<const float>) override {}
  bool WholePicture() const { return width_ == kPictureColumns && height_ == kPictureRows; }

 private:
  int width_ = 0;
  int height_ = 0;
};

// Whether the image import was handed is 256 x 256, decoded as import
// decodes it for the shown area (a decoder shrinking no further than that).
bool WholePictureSized(std::span<const std::uint8_t> file) {
  ImageSize size;
  tool::DecodeOptions decoding;
  decoding.least_width = kShownArea.columns;
  decoding.least_height = kShownArea.rows;
  tool::DecodeImage(file, size, decoding);
  return size.WholePicture();
}

}  // namespace

void FuzzImport(std::span<const std::uint8_t> input) {
  InputReader reader(input);
  const std::uint8_t choice = reader.Byte();
  tool::ImportOptions options;
  options.area = (choice & 1) ? tool::ImportArea::kShown : tool::ImportArea::kPicture;
  options.dither = (choice & 2) ? tool::Dither::kFloydSteinberg : tool::Dither::kNone;
  options.aspect = (choice & 4) ? tool::Aspect::kKeep : tool::Aspect::kStretch;
  options.background = (choice >> 3) & 7;
  const std::span<const std::uint8_t> file = reader.Rest();
  Picture picture{};
  std::string library_words;
  try {
    const StandardErrorCaught caught;
    try {
      picture = tool::ImportPicture(file, options);
    } catch (...) {
      library_words = caught.Taken();
      throw;
    }
    library_words = caught.Taken();
  } catch (const tool::ToolError& error) {
    Require(library_words.empty(), "a library wrote to standard error: " + library_words);
    Require(std::string_view(error.what()).find('\n') == std::string_view::npos,
            "an error message of more than one line");
    Require(std::string_view(error.what()).size() > 0, "an empty error message");
    return;
  }
  Require(library_words.empty(), "a library wrote to standard error: " + library_words);
  for (const std::uint8_t byte : picture)
    Require((byte & 0x88) == 0, "an imported nibble with its fourth bit set");
  if (options.area == tool::ImportArea::kShown && !WholePictureSized(file)) {
    // Outside the shown area lies only the background, but for an image of
    // a whole picture's size, which is copied into all of it.
    const std::uint8_t background = static_cast<std::uint8_t>(options.background * 0x11);
    for (int row = 0; row < kPictureRows; ++row)
      for (int column = row < 232 ? 240 : 0; column < kPictureColumns; column += 2)
        Require(picture[kPictureRowBytes * row + column / 2] == background,
                "the import drew outside the shown area");
  }
}

}  // namespace gav::fuzz
