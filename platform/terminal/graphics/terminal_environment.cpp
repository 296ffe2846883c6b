/*
 * Gathers the terminal's variables into plain values through a lookup passed in, so that later
 * code needs no lookup of its own. An unset variable and an empty one are treated alike
 * throughout, and the terminfo folders are listed in search order, neither checked for existence
 * nor stripped of duplicates.
 */
#include "platform/terminal/graphics/terminal_environment.h"

#include <algorithm>

namespace gav {
namespace {

std::string Text(const Environment& environment, const char* name) {
  const char* value = environment(name);
  return std::string(value != nullptr ? value : "");
}

}  // namespace

TerminalEnvironment ReadTerminalEnvironment(const Environment& environment) {
  TerminalEnvironment terminal;
  terminal.term = Text(environment, "TERM");
  terminal.colorterm = Text(environment, "COLORTERM");
  terminal.inside_tmux = !Text(environment, "TMUX").empty();
  terminal.terminfo_folders = TerminfoFolders(environment);
  return terminal;
}

std::vector<std::string> TerminfoFolders(const Environment& environment) {
  std::vector<std::string> folders;
  if (const std::string own = Text(environment, "TERMINFO"); !own.empty()) folders.push_back(own);
  if (const std::string home = Text(environment, "HOME"); !home.empty()) {
    folders.push_back(home + "/.terminfo");
  }
  const std::string list = Text(environment, "TERMINFO_DIRS");
  std::size_t start = 0;
  // Each pass takes the text up to the next colon or the end. The bound is <= so that a trailing
  // colon yields its empty entry: "/a:" gives /a, then the system folder. An empty list is
  // excluded, or it would count as one empty entry.
  while (!list.empty() && start <= list.size()) {
    const std::size_t end = std::min(list.find(':', start), list.size());
    const std::string folder = list.substr(start, end - start);
    folders.push_back(folder.empty() ? "/usr/share/terminfo" : folder);
    start = end + 1;
  }
  for (const char* system : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
    folders.emplace_back(system);
  }
  return folders;
}

}  // namespace gav
