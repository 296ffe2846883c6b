// Text with line ends written to a console: each line end (CR LF unless
// told) a NewLine, the text between written as it is. The run-time error
// report comes this way onto a console that shows it (the window's text
// mode, the web page's), and the web page's option text with its "\n".
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/console.h"

namespace gav {

inline void WriteLines(Console& console, std::string_view text,
                       std::string_view line_end = "\r\n") {
  while (!text.empty()) {
    const std::size_t end = text.find(line_end);
    console.Write(text.substr(0, end));
    if (end == std::string_view::npos) break;
    console.NewLine();
    text.remove_prefix(end + line_end.size());
  }
}

}  // namespace gav
