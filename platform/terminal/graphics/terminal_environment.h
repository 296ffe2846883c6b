// What the process's environment tells the terminal display about its
// terminal. The wiring reads it once, through the Environment lookup it
// holds, and hands the values in: nothing in the terminal graphics reads the
// environment itself.
//
//   TERM           the terminal's name: the Linux console ("linux") has no
//                  use for the kitty query, and terminfo's entry of that name
//                  holds the colour depth
//   COLORTERM      "truecolor" or "24bit" where the terminal shows any colour
//   TMUX           set and not empty inside tmux, which keeps the kitty
//                  protocol's strings to itself
//   TERMINFO, HOME, TERMINFO_DIRS   the folders of terminfo entries, in the
//                  order ncurses searches them: $TERMINFO, ~/.terminfo,
//                  $TERMINFO_DIRS (an empty entry the system folder), then
//                  /etc/terminfo, /lib/terminfo, /usr/share/terminfo
//
// An unset variable reads as an empty one.
#pragma once

#include <string>
#include <vector>

#include "platform/environment.h"

namespace gav {

struct TerminalEnvironment {
  std::string term;
  std::string colorterm;
  bool inside_tmux = false;
  std::vector<std::string> terminfo_folders;
};

TerminalEnvironment ReadTerminalEnvironment(const Environment& environment);

// The folders searched for terminfo files.
std::vector<std::string> TerminfoFolders(const Environment& environment);

}  // namespace gav
