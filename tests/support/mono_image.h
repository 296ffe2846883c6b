// One-bit images read back from what a display produced (a screenshot, a
// decoded sixel or PNG, a recorded frame), and the check that one shows the
// page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/display.h"

namespace gav::testing {

struct MonoImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> lit;  // width * height, 1 a lit (light) pixel
  bool Lit(int x, int y) const { return lit[static_cast<std::size_t>(y * width + x)] != 0; }
};

// Any image ImageMagick reads (a file name or "sixel:FILE", "xwd:-" ...), made
// grey and cut at half brightness. nullopt when it cannot be read.
std::optional<MonoImage> ReadWithImageMagick(const std::string& source);

// What a shell command writes; nullopt when it fails.
std::optional<std::string> CommandOutput(const std::string& command);

// A netpbm P4 file; a set bit is black, so a lit dot is a clear bit.
std::optional<MonoImage> ReadPbm(const std::string& path);

// The page itself, dot for dot.
MonoImage PageImage(const HerculesPage& page);

// Empty when `shown` is `page` (the 720 x 348 page, or the text mode's 720 x
// 350 dots) stretched to a 4:3 area of 720 x 540 pixels:
// every column one dot, every row one scan line in order (a row may take the
// line next to the nearest one, where rounding may go either way), and every
// scan line shown at least once. Otherwise what is wrong, and where.
std::string ShowsPage(const MonoImage& shown, const MonoImage& page);

// What a shell command (xdotool, xwd) writes on its standard output.
std::string RunCommand(const std::string& command);

// The part of `image` at x, y of the given size.
MonoImage Crop(const MonoImage& image, int x, int y, int width, int height);

}  // namespace gav::testing
