// The words an option of gavtool takes, as a table: one row for each word
// and the value it stands for, and the words the message lists when a value
// is none of them (an alias such as --dither fs is taken but not listed,
// and a form with a value of its own, --view window:X,Y, is read beside the
// table and listed with it).
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace gav::tool {

template <typename Value>
struct OptionWord {
  std::string_view word;
  Value value;
};

template <typename Value, std::size_t kCount>
struct OptionWords {
  std::string_view option;  // "--area"
  std::array<OptionWord<Value>, kCount> words;
  std::string_view expected;  // "picture or shown", for "--area must be picture or shown, not X"
};

// The value `word` stands for, or none when it is not one of the option's words.
template <typename Value, std::size_t kCount>
std::optional<Value> ValueOfWord(const OptionWords<Value, kCount>& option, std::string_view word) {
  for (const OptionWord<Value>& row : option.words)
    if (row.word == word) return row.value;
  return std::nullopt;
}

}  // namespace gav::tool
