// Block symbols in the terminal's colours (SymbolEncoder, symbol_frames.h),
// which any terminal shows, the Linux console too: always offered, so it is
// the last choice.
//
// The query asks for palette entry 255 (kPaletteQuestion), which tells a
// 256-colour terminal whose TERM says fewer; not on the Linux console, which
// would show the question as text.
//
// The cells cover the largest centred 4:3 area of the screen, at most
// kLargestSymbolColumns x kLargestSymbolRows, placed row by row with cursor
// moves. The colour depth and the terminal's kind are read when the protocol
// is made, from the settings, the environment's values, terminfo and the
// device attributes (colour_depth.h). It draws cells, not pixels, so a forced
// choice of it asks the terminal nothing; each frame ends with the colours
// reset, so leaving needs nothing of its own.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/terminal/graphics/terminal_protocol.h"

namespace gav {

std::string SymbolsQuestion(const TerminalEnvironment& environment);
bool SymbolsOffered(const std::vector<std::string>& replies);
std::unique_ptr<TerminalProtocol> MakeSymbolsProtocol(const ProtocolContext& context);

inline constexpr ProtocolRow kSymbolsProtocol{TerminalGraphics::kSymbols, CellSizeNeed::kRough,
                                              &SymbolsQuestion, &SymbolsOffered,
                                              &MakeSymbolsProtocol};

}  // namespace gav
