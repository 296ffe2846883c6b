// ShowWindow: a 180 x 174 window at eight grades, 4 x 2 dots a pixel, over
// every displayed byte of the page. Callers keep the origin within
// kWindowViewOrigins (platform/pc/page.h); an origin outside is drawn as the
// nearest one inside, so no byte past a row or the picture is ever read. A
// nibble of 8 to 15 shows as its low three bits.
#pragma once

#include <cstdint>

#include "picture/picture.h"
#include "platform/pc/page.h"

namespace gav {

void ShowWindow(HerculesPage& page, const Picture& picture, std::int16_t x, std::int16_t y);

}  // namespace gav
