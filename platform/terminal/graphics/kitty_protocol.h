// The kitty graphics protocol: the page as a PNG (from the encoder the wiring
// hands over), sent as image kKittyImageId (EncodeKitty, terminal_frames.h).
//
// The query adds a one-pixel image sent directly and only checked (a=q, id
// kKittyQueryId): a terminal that knows the protocol answers OK and stores
// nothing. It is left out inside tmux, which keeps such strings to itself,
// and on the Linux console, which would show them as text. Offered when that
// id is answered OK. The image takes the whole 4:3 area, no row left free,
// and is deleted when the screen is left.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/terminal/graphics/terminal_protocol.h"

namespace gav {

inline constexpr int kKittyQueryId = 31;
inline constexpr int kKittyImageId = 4751;

std::string KittyQuestion(const TerminalEnvironment& environment);
bool KittyOffered(const std::vector<std::string>& replies);
std::unique_ptr<TerminalProtocol> MakeKittyProtocol(const ProtocolContext& context);

inline constexpr ProtocolRow kKittyProtocol{TerminalGraphics::kKitty, CellSizeNeed::kExact,
                                            &KittyQuestion, &KittyOffered, &MakeKittyProtocol};

}  // namespace gav
