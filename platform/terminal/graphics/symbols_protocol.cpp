/*
 * Turns a page into text placed by cursor moves: each frame is sized and centred in whole cells,
 * encoded row by row and joined into one string. SymbolsProtocol keeps one encoder, whose colour
 * depth is settled when MakeSymbolsProtocol builds it. Replies therefore count only if they have
 * been read before that call.
 */
#include "platform/terminal/graphics/symbols_protocol.h"

#include <algorithm>

#include "platform/terminal/graphics/colour_depth.h"

namespace gav {
namespace {

class SymbolsProtocol : public TerminalProtocol {
 public:
  SymbolsProtocol(TerminalColors colors, const std::string& selectors, TerminalKind terminal)
      : encoder_(colors, selectors, terminal) {}

  std::string Frame(const HerculesPage& page, const TerminalSize& size, CellSize cell) override {
    const Placement place = PlaceImage(size.columns, size.rows, cell, 0);
    // Division drops a partly covered cell, and the clamp lifts zero to one. An empty placement
    // would thus pass for one cell, which is why the check below looks at its pixel width. If the
    // caps allow, 80 x 24 cells of 8 x 16 pixels hold a 512 x 384 area: 64 x 24 cells, starting at
    // column 9, row 1.
    const int columns = std::clamp(place.pixel_width / cell.width, 1, kLargestSymbolColumns);
    const int rows = std::clamp(place.pixel_height / cell.height, 1, kLargestSymbolRows);
    if (place.pixel_width == 0 || columns > size.columns || rows > size.rows) return {};
    const int first_column = 1 + (size.columns - columns) / 2;
    const int first_row = 1 + (size.rows - rows) / 2;
    const std::vector<std::string> lines = encoder_.Encode(page, columns, rows);
    std::string frame;
    for (std::size_t index = 0; index < lines.size(); ++index) {
      frame += CursorTo(first_row + static_cast<int>(index), first_column);
      frame += lines[index];
    }
    return frame;
  }

  std::string Leave() const override { return {}; }

 private:
  SymbolEncoder encoder_;
};

}  // namespace

std::string SymbolsQuestion(const TerminalEnvironment& environment) {
  if (environment.term == "linux") return {};
  return std::string(kPaletteQuestion);
}

bool SymbolsOffered(const std::vector<std::string>&) {
  return true;
}

std::unique_ptr<TerminalProtocol> MakeSymbolsProtocol(const ProtocolContext& context) {
  ColourFacts facts = ColourFactsFor(context.environment, context.style.colors);
  facts.ansi_colour_answered = context.answers.ansi_colour;
  facts.palette_256_answered = PaletteEntry255Answered(context.replies);
  // An unset symbols setting becomes an empty string, which the encoder takes as a request for its
  // default set.
  return std::make_unique<SymbolsProtocol>(
      ChooseColours(facts), context.style.symbols.value_or(""),
      facts.term == "linux" ? TerminalKind::kLinuxConsole : TerminalKind::kEmulator);
}

}  // namespace gav
