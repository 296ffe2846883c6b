// The two options every Linux program answers, before anything else runs.
//
// Only the exact first arguments "--help" and "--version" are options; any
// other argument ("-h", "--HELP", "--help=x" among them) is the picture's
// path. A picture named --help is opened as ./--help.
//
//   --help     the help text, the same lines gav writes on the console when
//              started without a picture, each ended by LF
//   --version  "gav VERSION" and LF
//
// Both go to standard output, not to the console, so they can be piped; the
// terminal is never touched.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gav {

inline constexpr std::string_view kHelpOption = "--help";
inline constexpr std::string_view kVersionOption = "--version";

// The text for standard output when the first argument is an option.
std::optional<std::string> OptionText(std::string_view first_argument);

}  // namespace gav
