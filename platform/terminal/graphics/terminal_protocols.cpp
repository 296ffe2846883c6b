/*
 * Builds the query and picks a row by walking kTerminalProtocols, whose order sets both the order
 * of questions and the preference.
 */
#include "platform/terminal/graphics/terminal_protocols.h"

namespace gav {

std::string GraphicsQuery(Asking asking, const TerminalEnvironment& environment) {
  std::string request;
  if (asking == Asking::kEveryProtocol) {
    for (const ProtocolRow& protocol : kTerminalProtocols)
      request += protocol.question(environment);
  }
  request += kScreenQuestions;
  return request;
}

const ProtocolRow& ChooseProtocol(const std::vector<std::string>& replies) {
  for (const ProtocolRow& protocol : kTerminalProtocols) {
    if (protocol.offered(replies)) return protocol;
  }
  // Keeps the reference valid when no row claims the replies: symbols, the last row, serves.
  return kTerminalProtocols.back();
}

const ProtocolRow& FindProtocol(TerminalGraphics graphics) {
  for (const ProtocolRow& protocol : kTerminalProtocols) {
    if (protocol.graphics == graphics) return protocol;
  }
  // A value without a row also gets symbols.
  return kTerminalProtocols.back();
}

}  // namespace gav
