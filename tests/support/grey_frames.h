// Greys read back from what a display produced: a decoded image, or a
// symbols frame read cell by cell; and the greys of an image it was given.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/display.h"
#include "view/grey_image.h"
#include "wiring/linux/settings.h"

namespace gav::testing {

// Row by row, 0 black .. 1 white.
struct Greys {
  int width = 0;
  int height = 0;
  std::vector<double> value;
  double At(int x, int y) const { return value[static_cast<std::size_t>(y * width + x)]; }
};

// A grey image as greys: what a display was asked to show (the page
// averaged by view/area_average.h, whose own tests check it by hand).
Greys GreysOf(const GreyImage& image);

// Any image ImageMagick reads ("sixel:FILE", a PNG ...), as greys.
std::optional<Greys> ReadGreysWithImageMagick(const std::string& source);

// The cells of a symbols frame as the terminal would show them: each cell the
// mean of its symbol's lit share in the foreground and the rest in the
// background. Colours are read from SGR 0, 30/37/90/97, 40/47/100/107,
// 38;5 / 48;5 and 38;2 / 48;2, with the 16-colour greys at libchafa's
// palette (0, 0.25, 0.75, 1); cursor moves (CSI row;col H) place the text.
// Symbols: space, full block, halves, quadrants and shades. nullopt, with
// `why`, for anything else. A cell nothing was written to is -1.
std::optional<Greys> ReadSymbolFrame(const std::string& frame, int columns, int rows,
                                     std::string* why = nullptr);

// The mean absolute difference of two grey images of one size.
double MeanDifference(const Greys& a, const Greys& b);

// The full view of samples/SCENE.PIC, and of a picture of four bands of
// grades 0, 2, 5 and 7 from left to right (picture columns 0-63, 64-127 ...).
HerculesPage SceneFullView();
HerculesPage BandsFullView();

}  // namespace gav::testing
