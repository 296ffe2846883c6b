// What the terminal's replies to the graphics query tell about its screen:
// the cell size, the text area in pixels, whether it answered at all and
// whether its device attributes carry 22, ANSI colour. Which protocols the
// replies offer each protocol reads for itself (terminal_protocols.h).
//
// The query ends, whatever else it asks, with the cell size (CSI 16 t), the
// text area in pixels (CSI 14 t) and the primary device attributes (CSI c),
// which every terminal answers last. Garbage and replies to nothing asked
// are ignored.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/graphics/terminal_frames.h"
#include "platform/terminal/terminal.h"

namespace gav {

struct TerminalAnswers {
  CellSize cell;             // from CSI 16 t; 0 when not told
  CellSize text_area;        // from CSI 14 t, in pixels; 0 when not told
  bool answered = false;     // the device attributes came
  bool ansi_colour = false;  // they carry 22
};

// A terminal that says nothing costs this wait, once.
inline constexpr int kQueryTimeoutMs = 300;

inline constexpr std::string_view kScreenQuestions = "\033[16t\033[14t\033[c";

// The parameters of a device attributes reply, ESC [ ? p1 ; p2 ... c, each
// as written (or of any private reply of that shape, whatever its final).
std::vector<std::string_view> DeviceAttributeParameters(std::string_view reply);

TerminalAnswers ReadAnswers(const std::vector<std::string>& replies);

// The cell size: the size report's pixels, else the answers, else the fallback.
CellSize ChooseCellSize(const TerminalSize& size, const TerminalAnswers& answers);

}  // namespace gav
