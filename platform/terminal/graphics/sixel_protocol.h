// Sixel graphics: the page as libsixel's control string (SixelEncoder,
// terminal_frames.h), in two colours or in greys.
//
// Offered when the primary device attributes, asked anyway, carry 4 as a
// whole parameter (not 42, not 14). A sixel moves the cursor below itself,
// and on the last row that would scroll, so the bottom row stays free.
// Leaving needs nothing of its own: the leave sequence opens with the string
// terminator that ends a sixel cut short.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/terminal/graphics/terminal_protocol.h"

namespace gav {

bool SixelOffered(const std::vector<std::string>& replies);
std::unique_ptr<TerminalProtocol> MakeSixelProtocol(const ProtocolContext& context);

inline constexpr ProtocolRow kSixelProtocol{TerminalGraphics::kSixel, CellSizeNeed::kExact,
                                            &NothingToAsk, &SixelOffered, &MakeSixelProtocol};

}  // namespace gav
