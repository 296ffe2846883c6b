/*
 * Holds the dialogue that follows a viewing and leaves its outcome in the shared Globals: Key
 * decides whether another round follows, FileName what it loads. RunFileMenu reads one key and
 * hands D to DirectoryChoice, which lists the matches and joins the selection to the directory.
 * The prompts share one line buffer, so an answer can be copied from at the next prompt.
 */
#include "shell/file_menu.h"

#include "platform/pc/visible_text.h"
#include "runtime/program_end.h"
#include "shell/line_input.h"

namespace gav {
namespace {

std::uint8_t UpperCase(std::uint8_t key) {
  return (key >= 'a' && key <= 'z') ? static_cast<std::uint8_t>(key - 'a' + 'A') : key;
}

void Prompt(ConsolePort port, std::string_view prompt, std::string& target,
            LineInputBuffer& buffer) {
  WriteChecked(port, prompt);
  target = ReadLine(port, buffer);
}

}  // namespace

std::string WithSeparator(std::string_view answer) {
  std::string result(answer);
  if (!answer.empty() && answer.back() != ':' && answer.back() != '\\') result += '\\';
  return result;
}

std::string RightAligned(std::string_view text, std::size_t width) {
  // The width is in cells: 画 fills two, a combining accent none.
  const std::size_t cells = visible::CellCount(text);
  // Both counts are unsigned, so they are compared before subtracting: 8 cells in a width of 16
  // give 8 blanks, 20 cells give none instead of a huge count.
  std::string field(cells < width ? width - cells : 0, ' ');
  field += text;
  return field;
}

void DirectoryChoice(Globals& globals, Devices devices) {
  const ConsolePort port{devices.keyboard, devices.console};
  Prompt(port, kDirectoryPrompt, globals.FileName, globals.line_input);
  globals.FileName = WithSeparator(globals.FileName);
  // Saved here because the selection prompt below overwrites FileName.
  globals.PathPrefix = globals.FileName;

  // The whole pattern is searched: cut short it would name another directory.
  const std::string pattern = globals.FileName + std::string(kPicturePattern);
  bool found = devices.directory.FindFirst(pattern, kListingAttributes, globals.SearchEntry);
  EndLineChecked(port);
  while (found) {
    WriteChecked(port, RightAligned(globals.SearchEntry.name, kListingField));
    found = devices.directory.FindNext(globals.SearchEntry);
  }
  EndLineChecked(port);

  Prompt(port, kSelectPrompt, globals.FileName, globals.line_input);
  // The whole path is kept, however long: cut short it would name another file.
  globals.FileName = globals.PathPrefix + globals.FileName;
}

void RunFileMenu(Globals& globals, Devices devices) {
  const ConsolePort port{devices.keyboard, devices.console};
  WriteChecked(port, kMenuLine);
  globals.Key = UpperCase(ReadKey(port));
  EndLineChecked(port);
  // A key other than A or D leaves FileName as it was.
  if (globals.Key == kAnotherFile) {
    Prompt(port, kFileNamePrompt, globals.FileName, globals.line_input);
  } else if (globals.Key == kDirectory) {
    DirectoryChoice(globals, devices);
  }
}

}  // namespace gav
