// Graphics mode inside the terminal, on its alternate screen.
//
// At the first Open the terminal is asked, once, in one write, what it can
// show: the kitty graphics query (not inside tmux, which keeps such strings
// to itself, and not on the Linux console, which would show them), the cell size in pixels (CSI 16
// t), the text area in pixels (CSI 14 t) and the primary device attributes (CSI c), which every
// terminal answers last. The wait ends with that answer or after kQueryTimeoutMs; a terminal that
// says nothing costs that wait once. Keys typed meanwhile stay queued (Terminal::Query keeps them).
// The choice, best first:
//
//   sixel    the device attributes carry 4 as a whole parameter
//   kitty    the kitty query was answered OK
//   symbols  otherwise (block symbols in the terminal's colours, symbol_frames.h;
//            the colour depth as colour_depth.h reads it)
//
// A forced choice (GAV_TERMINAL_GRAPHICS) is used as it stands, asking only
// for the cell size when the terminal's size report lacks pixels.
//
// The page fills the largest 4:3 area of the screen, centred, from the cell
// size (kFallbackCellSize when the terminal tells none); a sixel or kitty
// frame that shrinks the page along an axis goes in greys (terminal_frames.h). The alternate screen
// is entered with the cursor hidden and autowrap off; a resize (or a resume
// after Ctrl-Z) clears it and draws the page anew. Close deletes the kitty
// image, leaves the alternate screen and gives back the cursor; the same
// happens, from the signal handlers, when the program stops or dies. The
// sequence that leaves begins with a string terminator, so a sixel cut short
// ends there rather than swallowing what follows.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/terminal/graphics/symbol_frames.h"
#include "platform/terminal/graphics/terminal_frames.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal_graphics.h"

namespace gav {

// What the terminal's replies say about it.
struct TerminalAnswers {
  bool sixel = false;
  bool kitty = false;
  CellSize cell;             // from CSI 16 t; 0 when not told
  CellSize text_area;        // from CSI 14 t, in pixels; 0 when not told
  bool answered = false;     // the device attributes came
  bool ansi_colour = false;  // they carry 22
};

inline constexpr int kQueryTimeoutMs = 300;
inline constexpr int kKittyQueryId = 31;
inline constexpr int kKittyImageId = 4751;

// Whether the request asks about the kitty protocol (not inside tmux).
enum class KittyQuery { kLeaveOut, kAsk };

// The one request written to ask.
std::string GraphicsQuery(KittyQuery kitty);
// Reads the replies; garbage and replies to nothing we asked are ignored.
TerminalAnswers ReadAnswers(const std::vector<std::string>& replies);
TerminalGraphics ChooseGraphics(const TerminalAnswers& answers);
// The cell size: the size report's pixels, else the answers, else the fallback.
CellSize ChooseCellSize(const TerminalSize& size, const TerminalAnswers& answers);

class TerminalDisplay : public Display {
 public:
  TerminalDisplay(Terminal& terminal, std::optional<TerminalGraphics> forced, PngEncoder png,
                  SymbolStyle style = {});
  ~TerminalDisplay() override;
  TerminalDisplay(const TerminalDisplay&) = delete;
  TerminalDisplay& operator=(const TerminalDisplay&) = delete;

  void Open() override;
  void Present(const HerculesPage& page) override;
  void Close() override;
  // The terminal's title is left alone: no byte of a file name reaches it.
  void SetTitle(std::string_view) override {}

  // The graphics in use; known after the first Open.
  std::optional<TerminalGraphics> Graphics() const { return graphics_; }

 private:
  // Whether a frame first clears what the screen shows.
  enum class Clearing { kKeepScreen, kClearFirst };

  void Choose();
  void Draw(Clearing clearing);
  std::string ImageFrame(TerminalGraphics graphics, const TerminalSize& size, CellSize cell);
  std::string SymbolFrame(const TerminalSize& size, CellSize cell);
  std::string LeaveSequence() const;

  Terminal& terminal_;
  std::optional<TerminalGraphics> forced_;
  PngEncoder png_;
  SymbolStyle style_;
  std::optional<TerminalGraphics> graphics_;
  TerminalAnswers answers_;
  bool asked_ = false;
  bool open_ = false;
  int screen_mode_ = -1;
  HerculesPage page_{};
  bool page_shown_ = false;
  std::optional<TerminalSize> drawn_size_;
  SixelEncoder sixel_;
  std::unique_ptr<SymbolEncoder> symbols_;  // made once the depth is known
};

}  // namespace gav
