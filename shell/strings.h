// The length-counted strings of the shell: at most 255 characters.
//
// Every shell variable that holds a path or a typed line goes through
// AssignString, so an over-long value keeps its first 255 characters instead
// of growing past what the old string type could hold.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace gav {

inline constexpr std::size_t kStringCapacity = 255;

inline void AssignString(std::string& target, std::string_view value) {
  target.assign(value.substr(0, kStringCapacity));
}

}  // namespace gav
