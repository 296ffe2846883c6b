// Text with CR LF line ends written to a console: each CR LF a NewLine, the
// text between written as it is. The run-time error report comes this way
// onto a console that shows it (the window's text mode, the web page's).
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/console.h"

namespace gav {

inline void WriteLines(Console& console, std::string_view text) {
  constexpr std::string_view kLineEnd = "\r\n";
  while (!text.empty()) {
    const std::size_t end = text.find(kLineEnd);
    console.Write(text.substr(0, end));
    if (end == std::string_view::npos) break;
    console.NewLine();
    text.remove_prefix(end + kLineEnd.size());
  }
}

}  // namespace gav
