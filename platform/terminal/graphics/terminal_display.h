// Graphics mode inside the terminal, on its alternate screen.
//
// At the first Open (or Ask) the terminal is asked, once, in one write, what it can
// show: each protocol's question and the screen's (terminal_protocols.h). The
// wait ends with the device attributes, which every terminal answers last,
// or after kQueryTimeoutMs; a terminal that says nothing costs that wait
// once. Keys typed meanwhile stay queued (Terminal::Query keeps them). The
// best protocol the replies offer draws the page from then on. A forced
// choice (GAV_TERMINAL_GRAPHICS) is used as it stands, asking only for the
// cell size, and only when the protocol draws pixels and the terminal's size
// report lacks them.
//
// The page fills the largest 4:3 area of the screen, centred, from the cell
// size (kFallbackCellSize when the terminal tells none). The alternate screen
// is entered with the cursor hidden and autowrap off; a resize (or a resume
// after Ctrl-Z) clears it and draws the page anew. Close leaves the alternate
// screen and gives back the cursor, after what the protocol must undo (the
// kitty image deleted); the same happens, from the signal handlers, when the
// program stops or dies. The sequence that leaves begins with a string
// terminator, so a sixel cut short ends there rather than swallowing what
// follows. The environment's values come from the wiring.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/png_encoder.h"
#include "platform/terminal/graphics/symbol_frames.h"
#include "platform/terminal/graphics/terminal_answers.h"
#include "platform/terminal/graphics/terminal_environment.h"
#include "platform/terminal/graphics/terminal_protocol.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal_graphics.h"

namespace gav {

class TerminalDisplay : public Display {
 public:
  TerminalDisplay(Terminal& terminal, std::optional<TerminalGraphics> forced,
                  TerminalEnvironment environment, PngEncoder png, SymbolStyle style = {});
  ~TerminalDisplay() override;
  TerminalDisplay(const TerminalDisplay&) = delete;
  TerminalDisplay& operator=(const TerminalDisplay&) = delete;

  void Open() override;
  void Present(const HerculesPage& page) override;
  void Close() override;
  // The terminal's title is left alone: no byte of a file name reaches it.
  void SetTitle(std::string_view) override {}

  // The graphics in use; known after the first Open or Ask.
  std::optional<TerminalGraphics> Graphics() const { return graphics_; }

  // Asks the terminal now rather than at the first Open, on the screen as it
  // is (the questions are ones a terminal answers or ignores, never shows),
  // and returns the graphics it offers: what the wiring needs to know before
  // graphics mode is first entered.
  TerminalGraphics Ask();

 private:
  // Whether a frame first clears what the screen shows.
  enum class Clearing { kKeepScreen, kClearFirst };

  void Choose();
  void Draw(Clearing clearing);
  std::string LeaveSequence() const;

  Terminal& terminal_;
  std::optional<TerminalGraphics> forced_;
  TerminalEnvironment environment_;
  PngEncoder png_;
  SymbolStyle style_;
  std::optional<TerminalGraphics> graphics_;
  std::unique_ptr<TerminalProtocol> protocol_;  // made once the terminal has answered
  TerminalAnswers answers_;
  std::vector<std::string> replies_;
  bool asked_ = false;
  bool open_ = false;
  int screen_mode_ = -1;
  HerculesPage page_{};
  bool page_shown_ = false;
  std::optional<TerminalSize> drawn_size_;
};

}  // namespace gav
