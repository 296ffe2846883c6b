// Sixel graphics: the page as libsixel's control string (SixelEncoder,
// terminal_frames.h), in two colours or in greys.
//
// Offered when the primary device attributes, asked anyway, carry 4 as a
// whole parameter (not 42, not 14). A sixel moves the cursor below itself,
// and on the last row that would scroll, so the bottom row stays free.
// Leaving needs nothing of its own: the leave sequence opens with the string
// terminator that ends a sixel cut short.
//
// A sixel terminal draws nothing of an image larger than its graphics limit,
// so the query asks the limit (XTSMGRAPHICS, CSI ? 2 ; 1 ; 0 S, answered
// CSI ? 2 ; 0 ; W ; H S) and no frame is larger than the answer. A terminal
// that offers sixel and does not tell its limit is held to
// kUntoldSixelLimit, the limit a terminal has unless told otherwise.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/graphics/terminal_protocol.h"

namespace gav {

inline constexpr std::string_view kSixelLimitQuestion = "\033[?2;1;0S";
inline constexpr CellSize kUntoldSixelLimit{1000, 1000};

std::string SixelQuestion(const TerminalEnvironment& environment);
bool SixelOffered(const std::vector<std::string>& replies);
// The limit the replies tell (the last such answer), else nullopt.
std::optional<CellSize> SixelLimitTold(const std::vector<std::string>& replies);
std::unique_ptr<TerminalProtocol> MakeSixelProtocol(const ProtocolContext& context);

inline constexpr ProtocolRow kSixelProtocol{TerminalGraphics::kSixel, CellSizeNeed::kExact,
                                            &SixelQuestion, &SixelOffered, &MakeSixelProtocol};

}  // namespace gav
