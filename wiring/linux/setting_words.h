// The words a setting or a tool's option takes, as tables of rows: each row
// a word and the kind it names, with the choices a message lists when a
// value names none of them.
//
// Words are matched exactly, letter case included. The tables hold no
// message text beyond the list of choices: each reader says in its own
// form that a value is refused (gav's settings "expected ...", gavtool's
// "--format must be ...").
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace gav {

template <typename Kind>
struct Word {
  std::string_view text;
  Kind kind;
};

template <typename Kind, std::size_t kCount>
struct WordTable {
  std::array<Word<Kind>, kCount> words;
  std::string_view choices;  // as a message lists them: "escp or page"
};

// The kind `text` names in `table`; nullopt when it names none.
template <typename Kind, std::size_t kCount>
constexpr std::optional<Kind> FindWord(const WordTable<Kind, kCount>& table,
                                       std::string_view text) {
  for (const Word<Kind>& word : table.words) {
    if (word.text == text) return word.kind;
  }
  return std::nullopt;
}

}  // namespace gav
