// One way of drawing the page in a terminal, as the terminal display sees it.
//
// A protocol is a row (ProtocolRow): what it adds to the one graphics query,
// how the replies show the terminal offers it, what a forced choice of it
// must still ask, and how the protocol the display keeps is made. The made
// TerminalProtocol writes the frames and says what leaving the screen must
// undo of them. The rows, best first, are terminal_protocols.h.
//
// Nothing here writes to a terminal: the display writes what a protocol
// returns, and the rows are plain functions of their arguments.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/png_encoder.h"
#include "platform/terminal/graphics/symbol_frames.h"
#include "platform/terminal/graphics/terminal_answers.h"
#include "platform/terminal/graphics/terminal_environment.h"
#include "platform/terminal/graphics/terminal_frames.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal_graphics.h"

namespace gav {

class TerminalProtocol {
 public:
  virtual ~TerminalProtocol() = default;
  // The bytes that draw `page` on a screen of `size` in cells of `cell`
  // pixels, cursor moves included; empty when nothing fits.
  virtual std::string Frame(const HerculesPage& page, const TerminalSize& size, CellSize cell) = 0;
  // Written when the screen is left, after the colours are reset and before
  // the alternate screen is: what of the frames the terminal would keep.
  virtual std::string Leave() const = 0;
};

// What a protocol can be made from once the terminal has answered.
struct ProtocolContext {
  const TerminalEnvironment& environment;
  const TerminalAnswers& answers;
  const std::vector<std::string>& replies;  // each as the terminal wrote it
  const PngEncoder& png;
  const SymbolStyle& style;
};

// What a forced protocol still asks of the terminal.
enum class CellSizeNeed {
  kExact,  // it draws pixels: the cell size is asked when the size report lacks it
  kRough,  // it draws cells: the fallback cell size shapes the 4:3 area well enough
};

struct ProtocolRow {
  TerminalGraphics graphics;
  CellSizeNeed cell_size;
  // What the graphics query asks about this protocol, before the screen
  // questions; empty when their answers tell.
  std::string (*question)(const TerminalEnvironment& environment);
  // Whether the replies to the query offer this protocol.
  bool (*offered)(const std::vector<std::string>& replies);
  std::unique_ptr<TerminalProtocol> (*make)(const ProtocolContext& context);
};

// The question of a protocol whose offer the screen questions' answers show.
inline std::string NothingToAsk(const TerminalEnvironment&) {
  return {};
}

// Moves the cursor to a 1-based cell.
std::string CursorTo(int row, int column);

}  // namespace gav
