/*
 * Runs graphics mode on the alternate screen, from choosing a protocol to restoring the terminal.
 * Open enters the screen and has Choose settle the protocol once; Present stores the page and
 * draws it, and the redraw handler draws that stored page again after a resize. Close undoes Open
 * and may be followed by another Open, which reuses the protocol already made.
 */
#include "platform/terminal/graphics/terminal_display.h"

#include <string_view>
#include <utility>
#include <vector>

#include "platform/terminal/graphics/terminal_protocols.h"
#include "platform/terminal/key_decoder.h"

namespace gav {
namespace {

constexpr std::string_view kEnterScreen = "\033[?1049h\033[?25l\033[?7l\033[2J";
constexpr int kDefaultColumns = 80;
constexpr int kDefaultRows = 24;

}  // namespace

TerminalDisplay::TerminalDisplay(Terminal& terminal, std::optional<TerminalGraphics> forced,
                                 TerminalEnvironment environment, PngEncoder png, SymbolStyle style)
    : terminal_(terminal),
      forced_(forced),
      environment_(std::move(environment)),
      png_(std::move(png)),
      style_(std::move(style)) {}

TerminalDisplay::~TerminalDisplay() {
  Close();
}

// Runs once for the object's life. A forced protocol skips the query unless it needs exact cells
// and the size report has no pixels; answers_ and replies_ then keep their empty defaults.
void TerminalDisplay::Choose() {
  if (asked_) return;
  asked_ = true;
  const std::optional<TerminalSize> size = terminal_.Size();
  const bool size_has_pixels = size && size->pixel_width > 0 && size->pixel_height > 0;
  const ProtocolRow* chosen = forced_ ? &FindProtocol(*forced_) : nullptr;
  const bool need_answers =
      chosen == nullptr || (chosen->cell_size == CellSizeNeed::kExact && !size_has_pixels);
  if (need_answers) {
    replies_ = terminal_.Query(
        GraphicsQuery(chosen == nullptr ? Asking::kEveryProtocol : Asking::kScreenOnly,
                      environment_),
        [](std::string_view reply) { return IsDeviceAttributes(reply); }, kQueryTimeoutMs);
    answers_ = ReadAnswers(replies_);
  }
  if (chosen == nullptr) chosen = &ChooseProtocol(replies_);
  graphics_ = chosen->graphics;
  protocol_ = chosen->make(ProtocolContext{environment_, answers_, replies_, png_, style_});
}

// Order matters: the string terminator comes first, and the protocol's own undoing is sent while
// the alternate screen is still showing. Without a protocol the sequence is still complete.
std::string TerminalDisplay::LeaveSequence() const {
  std::string leave = "\033\\\033[0m";
  if (protocol_ != nullptr) leave += protocol_->Leave();
  leave += "\033[?7h\033[?25h\033[?1049l";
  return leave;
}

TerminalGraphics TerminalDisplay::Ask() {
  Choose();
  return *graphics_;
}

void TerminalDisplay::Open() {
  if (open_) return;
  // Asked on the alternate screen: whatever a terminal makes of the question
  // is cleared with the first frame.
  terminal_.WriteRaw(kEnterScreen);
  // Must come before LeaveSequence below, which would otherwise register a way out lacking the
  // protocol's part.
  Choose();
  open_ = true;
  page_shown_ = false;
  drawn_size_.reset();
  screen_mode_ = terminal_.RegisterScreenMode(kEnterScreen, LeaveSequence());
  terminal_.SetRedrawHandler([this] {
    if (open_ && page_shown_) Draw(Clearing::kClearFirst);
  });
}

void TerminalDisplay::Present(const HerculesPage& page) {
  if (!open_) return;
  // Copied because the redraw handler may need the page long after the caller's has changed or
  // gone.
  page_ = page;
  page_shown_ = true;
  const std::optional<TerminalSize> size = terminal_.Size();
  // Pixels are compared too, since a new font size can change the cells while columns and rows
  // stay the same. Open resets drawn_size_, so the first page after it clears the screen.
  const bool same_size = drawn_size_ && size && drawn_size_->columns == size->columns &&
                         drawn_size_->rows == size->rows &&
                         drawn_size_->pixel_width == size->pixel_width &&
                         drawn_size_->pixel_height == size->pixel_height;
  Draw(same_size ? Clearing::kKeepScreen : Clearing::kClearFirst);
}

void TerminalDisplay::Draw(Clearing clearing) {
  TerminalSize size = terminal_.Size().value_or(TerminalSize{kDefaultColumns, kDefaultRows, 0, 0});
  drawn_size_ = size;
  const CellSize cell = ChooseCellSize(size, answers_);
  std::string frame;
  // Attributes are reset before the erase, because many terminals fill erased cells with the
  // current background colour.
  if (clearing == Clearing::kClearFirst) frame += "\033[0m\033[2J";
  if (protocol_ != nullptr) frame += protocol_->Frame(page_, size, cell);
  terminal_.WriteRaw(frame);
}

void TerminalDisplay::Close() {
  if (!open_) return;
  open_ = false;
  // The handler goes before the leaving sequence, so that no redraw lands on the normal screen.
  // The registration goes after it, so the way out stays registered until it has been written.
  terminal_.SetRedrawHandler(nullptr);
  terminal_.WriteRaw(LeaveSequence());
  terminal_.UnregisterScreenMode(screen_mode_);
  screen_mode_ = -1;
}

}  // namespace gav
