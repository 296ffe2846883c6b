// print: the hard-copy stream of a picture, byte for byte what gav sends.
//
// The viewer's own HardCopy runs with origin (0, 0) against a printer that
// collects the bytes and a keyboard on which no key is ever waiting, so the
// copy always runs to its end. Mode 3 starts from DitherSeed 0, as the first
// mode-3 hard copy after gav starts.
#pragma once

#include <cstdint>
#include <vector>

#include "picture/picture.h"

namespace gav::tool {

std::vector<std::uint8_t> PrintStream(const Picture& picture, int mode);

}  // namespace gav::tool
