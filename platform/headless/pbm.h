// The page as a netpbm P4 picture: "P4\n720 348\n", then 348 rows of 90
// bytes, bit 7 of a byte the leftmost dot. P4 writes black as 1, so a lit
// dot (white on the monitor) is a 0 bit: every page byte is inverted. The
// rows come from the page's four banks in scan-line order; the bank tails,
// which are never shown, are not in the picture.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/display.h"

namespace gav {

std::vector<std::uint8_t> EncodePbm(const HerculesPage& page);

// The page a 720 x 348 P4 picture shows (bank tails zero); nullopt for any
// other size, a malformed header or missing rows.
std::optional<HerculesPage> DecodePbm(std::span<const std::uint8_t> bytes);

// DecodePbm of a file's bytes; nullopt also when the file cannot be read.
std::optional<HerculesPage> ReadPbmFrame(const std::string& path);

}  // namespace gav
