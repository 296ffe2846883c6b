/*
 * Matches the first argument whole, builds the answer as one string without writing it, and
 * returns nullopt when it is no option.
 */
#include "shell/command_line.h"

#include "shell/help_text.h"
#include "shell/version.h"

namespace gav {

std::optional<std::string> OptionText(std::string_view first_argument) {
  if (first_argument == kVersionOption) return std::string("gav ") + kVersion + "\n";
  if (first_argument != kHelpOption) return std::nullopt;
  std::string text;
  for (const std::string_view line : kHelpText) {
    text += line;
    text += '\n';
  }
  return text;
}

}  // namespace gav
