/*
 * Builds the cursor move: row 3, column 7 gives ESC [3;7H.
 */
#include "platform/terminal/graphics/terminal_protocol.h"

namespace gav {

std::string CursorTo(int row, int column) {
  return "\033[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

}  // namespace gav
