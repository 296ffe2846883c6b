// The ESC/P command bytes of an 8-pin dot-matrix printer that gav's hard
// copy sends and that the page preview (paper/) draws from.
//
//   ESC 3 n            line spacing n/216 inch
//   ESC 2              line spacing 1/6 inch (36/216)
//   ESC @              initialise: 1/6 inch spacing, head at the left margin
//   ESC K nL nH ...    n column bytes at 60 columns an inch
//   ESC L nL nH ...    n column bytes at 120 columns an inch (the hard copy's)
//   ESC Y nL nH ...    n column bytes at 120 columns an inch, adjacent dots
//   ESC Z nL nH ...    n column bytes at 240 columns an inch
//   ESC * m nL nH ...  n column bytes at the density m selects
//   CR                 the head back to the left margin
//   LF                 down one line at the spacing set, and back to the margin
//   FF                 to the top of the next page
//
// A column byte holds the eight pins, bit 7 the top one; n is nL + 256 nH.
// Only the bytes are here: what a printer makes of them is paper/'s, and
// which a hard copy sends in what order is hardcopy/'s.
#pragma once

#include <cstdint>

namespace gav::escp {

inline constexpr std::uint8_t kEscape = 0x1B;
inline constexpr std::uint8_t kCarriageReturn = 0x0D;
inline constexpr std::uint8_t kLineFeed = 0x0A;
inline constexpr std::uint8_t kFormFeed = 0x0C;

// The command letters that follow ESC.
inline constexpr std::uint8_t kLineSpacing = '3';
inline constexpr std::uint8_t kSixthInchSpacing = '2';
inline constexpr std::uint8_t kInitialise = '@';
inline constexpr std::uint8_t kSingleDensityImage = 'K';
inline constexpr std::uint8_t kDoubleDensityImage = 'L';
inline constexpr std::uint8_t kDoubleSpeedImage = 'Y';
inline constexpr std::uint8_t kQuadrupleDensityImage = 'Z';
inline constexpr std::uint8_t kSelectedDensityImage = '*';

static_assert(kLineSpacing == 0x33 && kSixthInchSpacing == 0x32 && kDoubleDensityImage == 0x4C);

}  // namespace gav::escp
