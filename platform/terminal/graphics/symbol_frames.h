// The page as text: a symbol and two colours in each cell, chosen by libchafa
// from the page's greys.
//
// The page is averaged to kSymbolCellPixels x kSymbolCellPixels pixels a
// cell, each pixel the share of the dots it covers that are lit (linear), and
// libchafa picks each cell's symbol and colours from those greys in the
// canvas mode of the terminal's colour depth:
//
//   truecolor  any grey, ESC [ 38;2;g;g;g m and 48;2;g;g;g m
//   256        the grey ramp 232..255 and the cube's greys 16, 59, 102, 145,
//              188, 231, as 38;5;N and 48;5;N
//   16         black, dark grey, light grey, white: SGR 30 90 37 97 and
//              40 100 47 107 (palettes differ; only the order is certain).
//              The Linux console shows 100 and 107 as 40 and 47, so there
//              backgrounds are black or light grey only (libchafa's 16/8 mode)
//   2          white on black throughout; the symbols' shapes, dithered,
//              carry the greys
//
// A colour sequence is written only where the colours change, and a cell
// whose symbol shows one colour (a space, a full block) needs only that one;
// with the default symbols a cell may also be written as its complement (the
// upper half block in colours a, b as the lower one in b, a) when that saves
// a change. The first row sets every attribute, the last ends with SGR 0.
// Nothing here writes to a terminal.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/terminal_graphics.h"

namespace gav {

// libchafa's cells are 8 x 8 pixels; an image of that many is drawn as it is.
inline constexpr int kSymbolCellPixels = 8;

// What GAV_TERMINAL_COLORS and GAV_TERMINAL_SYMBOLS asked for.
struct SymbolStyle {
  std::optional<TerminalColors> colors;
  std::optional<std::string> symbols;
};

// The Linux console's fonts have no quadrants, and its sixteen colours show
// bright backgrounds dark; a terminal emulator has neither limit.
enum class TerminalKind { kEmulator, kLinuxConsole };

// The default symbols in libchafa's selector syntax: space, full block,
// halves and quadrants (none on the Linux console); shades too where colours
// are few.
std::string DefaultSymbols(TerminalColors colors, TerminalKind terminal);

// Empty when libchafa reads `selectors` as a symbol set; else what it says.
std::string CheckSymbols(const std::string& selectors);

class SymbolEncoder {
 public:
  // `selectors` empty: DefaultSymbols.
  SymbolEncoder(TerminalColors colors, const std::string& selectors, TerminalKind terminal);
  ~SymbolEncoder();
  SymbolEncoder(const SymbolEncoder&) = delete;
  SymbolEncoder& operator=(const SymbolEncoder&) = delete;

  // The page on columns x rows cells: one string a row, no line ends or
  // cursor moves.
  std::vector<std::string> Encode(const HerculesPage& page, int columns, int rows);

 private:
  struct Library;
  TerminalColors colors_;
  bool complements_;
  bool dark_backgrounds_only_;
  std::unique_ptr<Library> library_;
};

}  // namespace gav
