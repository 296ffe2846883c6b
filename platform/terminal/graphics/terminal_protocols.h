// The terminal graphics protocols, best first, and the choice among them.
//
//   sixel    the device attributes carry 4 as a whole parameter (sixel_protocol.h)
//   kitty    the kitty query was answered OK (kitty_protocol.h)
//   symbols  any terminal: block symbols in its colours (symbols_protocol.h)
//
// One write asks about them all: each protocol's question in this order,
// then the screen questions (terminal_answers.h). The first protocol the
// replies offer is used; the last is offered by any terminal. A forced one
// (GAV_TERMINAL_GRAPHICS) is used as it stands, its questions not asked.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/terminal/graphics/kitty_protocol.h"
#include "platform/terminal/graphics/sixel_protocol.h"
#include "platform/terminal/graphics/symbols_protocol.h"
#include "platform/terminal/graphics/terminal_protocol.h"

namespace gav {

inline constexpr std::array kTerminalProtocols = {kSixelProtocol, kKittyProtocol, kSymbolsProtocol};

// Whether the query asks about the protocols or only about the screen.
enum class Asking { kScreenOnly, kEveryProtocol };

// The one request written to ask.
std::string GraphicsQuery(Asking asking, const TerminalEnvironment& environment);

// The best protocol the replies offer.
const ProtocolRow& ChooseProtocol(const std::vector<std::string>& replies);

// The row of a forced choice.
const ProtocolRow& FindProtocol(TerminalGraphics graphics);

}  // namespace gav
