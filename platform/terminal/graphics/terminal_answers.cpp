/*
 * Reduces raw replies to a few facts and picks a cell size from them. ReadAnswers sorts replies by
 * shape and stores the sizes that pass its range checks, leaving the others unset. ChooseCellSize
 * relies on those zeros to fall through from one source to the next.
 */
#include "platform/terminal/graphics/terminal_answers.h"

#include "platform/terminal/key_decoder.h"

namespace gav {

// The views point into the text behind `reply`, which must outlive them. ESC [ ? 62;22 c loses
// three characters in front and one behind, so 62;22 gives two parameters; an empty body still
// gives one empty parameter.
std::vector<std::string_view> DeviceAttributeParameters(std::string_view reply) {
  std::vector<std::string_view> parameters;
  if (reply.size() < 4) return parameters;
  std::string_view body = reply.substr(3, reply.size() - 4);
  while (true) {
    const std::size_t end = body.find(';');
    parameters.push_back(body.substr(0, end));
    if (end == std::string_view::npos) break;
    body.remove_prefix(end + 1);
  }
  return parameters;
}

TerminalAnswers ReadAnswers(const std::vector<std::string>& replies) {
  TerminalAnswers answers;
  for (const std::string& reply : replies) {
    int height = 0;
    int width = 0;
    if (IsDeviceAttributes(reply)) {
      answers.answered = true;
      for (std::string_view parameter : DeviceAttributeParameters(reply)) {
        if (parameter == "22") answers.ansi_colour = true;
      }
    } else if (IsWindowReport(reply, 6, &height, &width)) {
      // Reports give height before width. One out of range is dropped whole, and a later valid one
      // replaces an earlier.
      if (width > 0 && height > 0 && width <= 1000 && height <= 1000) {
        answers.cell = CellSize{width, height};
      }
    } else if (IsWindowReport(reply, 4, &height, &width)) {
      if (width > 0 && height > 0 && width <= 100000 && height <= 100000) {
        answers.text_area = CellSize{width, height};
      }
    }
  }
  return answers;
}

CellSize ChooseCellSize(const TerminalSize& size, const TerminalAnswers& answers) {
  if (size.columns > 0 && size.rows > 0) {
    // At least one pixel a cell each way keeps both quotients above zero. Remainders are dropped:
    // 1285 pixels over 80 columns make cells 16 wide.
    if (size.pixel_width >= size.columns && size.pixel_height >= size.rows) {
      return CellSize{size.pixel_width / size.columns, size.pixel_height / size.rows};
    }
  }
  if (answers.cell.width > 0 && answers.cell.height > 0) return answers.cell;
  if (size.columns > 0 && size.rows > 0 && answers.text_area.width >= size.columns &&
      answers.text_area.height >= size.rows) {
    return CellSize{answers.text_area.width / size.columns, answers.text_area.height / size.rows};
  }
  return kFallbackCellSize;
}

}  // namespace gav
