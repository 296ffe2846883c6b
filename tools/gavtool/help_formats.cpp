#include "tools/gavtool/help_formats.h"

#include <sstream>
#include <vector>

#include "tools/gavtool/image_codec.h"

namespace gav::tool {
namespace {

enum class ListForm { kFamilies, kKinds };

struct ListRow {
  std::string_view mark;
  ListForm form;
  std::size_t width;  // what the lines of the list's paragraph or entry are wrapped at
};

// The main help's command entries are wrapped at 79 columns, a command's
// paragraphs at 76.
constexpr ListRow kLists[] = {
    {kFormatFamilies, ListForm::kFamilies, 79},
    {kFormatKinds, ListForm::kKinds, 76},
};

// A family's name holds its kinds in brackets: "netpbm (PBM, PGM, PPM, PAM)".
std::vector<std::string> Names(ListForm form) {
  std::vector<std::string> names;
  for (const std::string_view name : ReadFormatNames()) {
    const std::size_t bracket = name.find(" (");
    if (bracket == std::string_view::npos || !name.ends_with(')')) {
      names.emplace_back(name);
    } else if (form == ListForm::kFamilies) {
      names.emplace_back(name.substr(0, bracket));
    } else {
      std::string_view kinds = name.substr(bracket + 2, name.size() - bracket - 3);
      for (std::size_t comma = kinds.find(", "); comma != std::string_view::npos;
           comma = kinds.find(", ")) {
        names.emplace_back(kinds.substr(0, comma));
        kinds.remove_prefix(comma + 2);
      }
      names.emplace_back(kinds);
    }
  }
  return names;
}

std::string List(ListForm form) {
  const std::vector<std::string> names = Names(form);
  std::string list;
  for (std::size_t index = 0; index < names.size(); ++index) {
    if (index > 0) list += index + 1 == names.size() ? " or " : ", ";
    list += names[index];
  }
  return list;
}

// Where a line's text goes on on the next lines: a command's entry ("  name
// text") at its text's column, a paragraph's line at the margin.
std::size_t TextColumn(std::string_view line) {
  if (!line.starts_with("  ")) return 0;
  const std::size_t gap = line.find("  ", line.find_first_not_of(' '));
  if (gap == std::string_view::npos) return 0;
  const std::size_t text = line.find_first_not_of(' ', gap);
  return text == std::string_view::npos ? 0 : text;
}

bool GoesOn(std::string_view line, std::size_t column) {
  if (line.empty()) return false;
  if (column == 0) return line.front() != ' ';
  return line.find_first_not_of(' ') == column;
}

// The lines from `first` to the end of its paragraph or entry, the mark
// replaced by the list and the words wrapped again.
std::vector<std::string> Rewrapped(const std::vector<std::string>& lines, std::size_t first,
                                   std::size_t end, const ListRow& row) {
  const std::size_t column = TextColumn(lines[first]);
  std::string text;
  // Appended piece by piece: GCC 12's Release build misreads `" " + string`.
  for (std::size_t index = first; index < end; ++index) {
    text += ' ';
    text.append(lines[index], std::min(column, lines[index].size()));
  }
  text.replace(text.find(row.mark), row.mark.size(), List(row.form));
  std::vector<std::string> wrapped{lines[first].substr(0, column)};
  std::istringstream words(text);
  for (std::string word; words >> word;) {
    std::string& line = wrapped.back();
    if (line.size() > column && line.size() + 1 + word.size() > row.width) {
      wrapped.emplace_back(column, ' ');
      wrapped.back() += word;
    } else {
      if (line.size() > column) line += ' ';
      line += word;
    }
  }
  return wrapped;
}

}  // namespace

std::string WithFormatLists(std::string_view help) {
  std::vector<std::string> lines;
  std::istringstream text{std::string(help)};
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  for (const ListRow& row : kLists) {
    for (std::size_t first = 0; first < lines.size(); ++first) {
      if (lines[first].find(row.mark) == std::string::npos) continue;
      std::size_t end = first + 1;
      while (end < lines.size() && GoesOn(lines[end], TextColumn(lines[first]))) ++end;
      const std::vector<std::string> wrapped = Rewrapped(lines, first, end, row);
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(first),
                  lines.begin() + static_cast<std::ptrdiff_t>(end));
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(first), wrapped.begin(),
                   wrapped.end());
    }
  }
  std::string result;
  for (const std::string& line : lines) result += line + "\n";
  return result;
}

}  // namespace gav::tool
