// gavtool import on arbitrary files (PNG, JPEG, GIF, BMP, TIFF, WebP, netpbm),
// through its library: a clear ToolError or a well-formed picture.
//
// Input: byte 0 picks the options (bit 0 the shown area, bit 1 dithering,
// bit 2 the aspect kept, bits 3-5 the background grade), the rest is the file.
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/fuzz_targets.h"
#include "tools/gavtool/import_picture.h"
#include "tools/gavtool/tool_files.h"

namespace gav::fuzz {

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
  try {
    picture = tool::ImportPicture(file, options);
  } catch (const tool::ToolError& error) {
    Require(std::string_view(error.what()).find('\n') == std::string_view::npos,
            "an error message of more than one line");
    Require(std::string_view(error.what()).size() > 0, "an empty error message");
    return;
  }
  for (const std::uint8_t byte : picture)
    Require((byte & 0x88) == 0, "an imported nibble with its fourth bit set");
  if (options.area == tool::ImportArea::kShown) {
    // Outside the shown area lies only the background.
    const std::uint8_t background = static_cast<std::uint8_t>(options.background * 0x11);
    for (int row = 0; row < kPictureRows; ++row)
      for (int column = row < 232 ? 240 : 0; column < kPictureColumns; column += 2)
        Require(picture[kPictureRowBytes * row + column / 2] == background,
                "the import drew outside the shown area");
  }
}

}  // namespace gav::fuzz
