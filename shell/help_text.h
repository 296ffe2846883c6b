// The help text that gav writes when it is started without a picture, and
// the closing hint of a run in which no viewing went past its first key.
//
// The dashes of the key lines stand in the tenth column, with two blanks on
// either side; no line ends in a blank.
#pragma once

#include <array>
#include <string_view>

namespace gav {

inline constexpr std::array<std::string_view, 19> kHelpText = {
    "Usage :     GAV PICTURE.PIC",
    "",
    "When a picture is on the screen ...",
    "Use NUMERIC PAD to move a picture.",
    "",
    "  7 8 9  -  Up-left, Up, Up-right",
    "  4   6  -  left, right",
    "  1 2 3  -  Down-left, Down, Down-right",
    "  Ins    -  Center",
    "  Del    -  2 bit (4 grades) representation, full screen (default)",
    "",
    "  F1     -  Hard Copy mode 1  ( ratio 0.98 )",
    "  F2     -  Hard Copy mode 2  ( ratio 0.94 )",
    "  F3     -  Hard Copy mode 3  ( half size )",
    "",
    "  All are 3 bit (8 grades) representations, except full screen mode.",
    "  If F1,F2, or F3 is pressed when a printer is not ready, power off,",
    "    or of no paper, then two 1500 Hz pulses will alert you.",
    "",
};

inline constexpr std::string_view kClosingHint =
    "Remember !   You can get help, if you just type GAV at DOS prompt.";

static_assert(kHelpText[0].size() == 27 && kHelpText[9].size() == 66 &&
              kHelpText[17].size() == 59 && kClosingHint.size() == 66);

}  // namespace gav
