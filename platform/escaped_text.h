// Text from outside (file names, setting values, a command line's words)
// made safe for a message on a terminal: the one function both programs put
// every line of standard error through.
//
// A name may hold any byte but 00h and '/', so a crafted one could move the
// cursor, recolour the screen or end the line and forge a second message. A
// control byte (00h-1Fh, 7Fh), a C1 control written in UTF-8 (U+0080 to
// U+009F, which a terminal obeys as it obeys ESC [) and a byte that starts
// no well-formed UTF-8 character are shown as \xHH instead, as \x1b for ESC.
// Everything else, other languages' letters too, is kept as it is. It does
// not quote, and a backslash already in the text stays a backslash.
#pragma once

#include <string>
#include <string_view>

#include "platform/utf8.h"

namespace gav {

inline std::string EscapeControlBytes(std::string_view text) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string shown;
  shown.reserve(text.size());
  const auto escape = [&](std::string_view bytes) {
    for (const char c : bytes) {
      const auto byte = static_cast<unsigned char>(c);
      shown += "\\x";
      shown += kDigits[byte >> 4];
      shown += kDigits[byte & 0x0F];
    }
  };
  while (!text.empty()) {
    const Utf8Character character = DecodeUtf8(text);
    const std::size_t length = character.length == 0 ? 1 : character.length;
    const std::string_view bytes = text.substr(0, length);
    const char32_t code = character.code_point;
    const bool control = character.length == 0 || code < 0x20 || (code >= 0x7F && code <= 0x9F);
    if (control) {
      escape(bytes);
    } else {
      shown += bytes;
    }
    text.remove_prefix(length);
  }
  return shown;
}

}  // namespace gav
