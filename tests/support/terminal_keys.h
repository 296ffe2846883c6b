// What a user's xterm sends for the keys the end-to-end tests press, and the
// menu line they wait for.
#pragma once

#include <string_view>

namespace gav::testing {

inline constexpr std::string_view kF1 = "\x1bOP";
inline constexpr std::string_view kF2 = "\x1bOQ";
inline constexpr std::string_view kF3 = "\x1bOR";
inline constexpr std::string_view kF10 = "\x1b[21~";
inline constexpr std::string_view kDel = "\x1b[3~";
inline constexpr std::string_view kMenuLine = "Another file / Directory / Quit ";

}  // namespace gav::testing
