// ShowFull: the 240 x 232 area at four grades over the whole page.
//
// Each pixel is three dots (left and right copy nibble bit 2, the middle
// copies bit 1); picture rows 2k and 2k + 1 land on scan lines 3k and 3k + 1,
// and lines 3k + 2 keep what the page held. Callers keep the origin within
// kFullViewOrigins (platform/pc/page.h); an origin outside is drawn as the
// nearest one inside, so no byte past a row or the picture is ever read.
#pragma once

#include <cstdint>

#include "picture/picture.h"
#include "platform/pc/page.h"

namespace gav {

void ShowFull(HerculesPage& page, const Picture& picture, std::int16_t x, std::int16_t y);

}  // namespace gav
