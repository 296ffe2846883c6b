// The options of a gavtool command, one row each: the option's name, its
// short form, what follows it on the command line and the words a user
// may write there.
//
// The parser reads the rows to know which words are options and which of
// them take a value; the bash completion (bash_completion.h) reads the same
// rows, so the two cannot disagree. The rows do not say what a value means:
// each command reads its own values and refuses the wrong ones.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "wiring/linux/setting_words.h"

namespace gav::tool {

// What an option takes after it.
enum class OptionTakes {
  kNothing,      // a flag
  kWord,         // one of the row's words, or a number the words suggest
  kFileName,     // a file to read or write
  kPrinterName,  // cups:QUEUE
};

struct OptionRow {
  std::string_view name;             // "--size"
  std::string_view short_name = {};  // "-s", or empty
  OptionTakes takes = OptionTakes::kNothing;
  // What completion offers after the option; a word ending in ':' is the
  // start of a longer value (window:X,Y).
  std::vector<std::string_view> words = {};
};

// The words of `table` that its list of choices names, in the table's
// order: the words a refusal tells the user of, without the short forms
// that are taken but not listed (--dither fs).
template <typename Kind, std::size_t kCount>
std::vector<std::string_view> ListedWords(const WordTable<Kind, kCount>& table) {
  const auto separates = [](char letter) { return letter == ' ' || letter == ','; };
  const std::string_view choices = table.choices;
  std::vector<std::string_view> listed;
  for (const Word<Kind>& word : table.words) {
    for (std::size_t at = choices.find(word.text); at != std::string_view::npos;
         at = choices.find(word.text, at + 1)) {
      const std::size_t end = at + word.text.size();
      if ((at == 0 || separates(choices[at - 1])) &&
          (end == choices.size() || separates(choices[end]))) {
        listed.push_back(word.text);
        break;
      }
    }
  }
  return listed;
}

}  // namespace gav::tool
