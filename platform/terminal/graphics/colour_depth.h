// How many colours the terminal shows, read the way terminal programs read
// it, first match wins:
//
//   GAV_TERMINAL_COLORS set            that
//   COLORTERM truecolor or 24bit       truecolor
//   TERM linux (the Linux console)     16
//   terminfo's colors for TERM         16777216 or more truecolor, 256 or more
//                                      256, 8 or more 16, else 2
//   no terminfo entry for TERM         a name with 256color 256, direct
//                                      truecolor, none or dumb 2, else 16
//
// A terminal whose device attributes (asked anyway for its graphics) carry
// 22, ANSI colour, has at least 16 whatever terminfo says; one that answers
// the query of palette entry 255 with a colour (OSC 4 ; 255 ; ? ST) has at
// least 256, as Debian's xterm does under TERM=xterm. No answer keeps the
// reading above.
//
// Terminfo entries are read from the compiled files in the folders where
// ncurses looks (terminal_environment.h), each under a folder named by the
// entry's first letter, or by its two hex digits. The environment's values
// come in from the wiring; nothing here reads the environment.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/graphics/terminal_environment.h"
#include "platform/terminal_graphics.h"

namespace gav {

struct ColourFacts {
  std::optional<TerminalColors> forced;
  std::string colorterm;
  std::string term;
  std::optional<int> terminfo_colours;  // nullopt: no entry; -1: an entry without colours
  bool ansi_colour_answered = false;
  bool palette_256_answered = false;  // palette entry 255 was answered with a colour
};

// The query of palette entry 255, and whether the replies answer it with a
// colour (OSC 4 ; 255 ; rgb:... ended by ST or BEL).
inline constexpr std::string_view kPaletteQuestion = "\033]4;255;?\033\\";
bool PaletteEntry255Answered(const std::vector<std::string>& replies);

TerminalColors ChooseColours(const ColourFacts& facts);

// Terminfo's colors for `term`: nullopt when no readable entry is found,
// -1 when the entry has no colors.
std::optional<int> TerminfoColours(const std::string& term,
                                   const std::vector<std::string>& folders);

// The facts from the environment's values and terminfo.
ColourFacts ColourFactsFor(const TerminalEnvironment& environment,
                           std::optional<TerminalColors> forced);

}  // namespace gav
