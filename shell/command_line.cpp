#include "shell/command_line.h"

#include "shell/help_text.h"

#ifndef GAV_VERSION
#error "the build names gav's version"
#endif

namespace gav {

std::optional<std::string> OptionText(std::string_view first_argument) {
  if (first_argument == "--version") return std::string("gav ") + GAV_VERSION + "\n";
  if (first_argument != "--help") return std::nullopt;
  std::string text;
  for (const std::string_view line : kHelpText) {
    text += line;
    text += '\n';
  }
  return text;
}

}  // namespace gav
