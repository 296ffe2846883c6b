#include "platform/terminal/graphics/terminal_display.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "platform/terminal/graphics/colour_depth.h"
#include "platform/terminal/key_decoder.h"

namespace gav {
namespace {

constexpr std::string_view kEnterScreen = "\033[?1049h\033[?25l\033[?7l\033[2J";
constexpr int kDefaultColumns = 80;
constexpr int kDefaultRows = 24;

std::string CursorTo(int row, int column) {
  return "\033[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

// The parameters of ESC [ ? p1 ; p2 ... c, each as written.
std::vector<std::string_view> DeviceAttributeParameters(std::string_view reply) {
  std::vector<std::string_view> parameters;
  if (reply.size() < 4) return parameters;
  std::string_view body = reply.substr(3, reply.size() - 4);
  while (true) {
    const std::size_t end = body.find(';');
    parameters.push_back(body.substr(0, end));
    if (end == std::string_view::npos) break;
    body.remove_prefix(end + 1);
  }
  return parameters;
}

// tmux keeps the kitty protocol's strings to itself, and the Linux console
// would show them as text.
bool KittyQueryUseful() {
  const char* tmux = std::getenv("TMUX");
  const char* term = std::getenv("TERM");
  if (tmux != nullptr && *tmux != '\0') return false;
  return term == nullptr || std::string_view(term) != "linux";
}

}  // namespace

std::string GraphicsQuery(KittyQuery kitty) {
  std::string request;
  if (kitty == KittyQuery::kAsk) {
    // A one-pixel image sent directly and only checked (a=q): a terminal that
    // knows the protocol answers OK and stores nothing.
    request += "\033_Gi=" + std::to_string(kKittyQueryId) + ",s=1,v=1,a=q,t=d,f=24;AAAA\033\\";
  }
  request += "\033[16t\033[14t\033[c";
  return request;
}

TerminalAnswers ReadAnswers(const std::vector<std::string>& replies) {
  TerminalAnswers answers;
  const std::string kitty_id = "i=" + std::to_string(kKittyQueryId);
  for (const std::string& reply : replies) {
    int height = 0;
    int width = 0;
    if (IsDeviceAttributes(reply)) {
      answers.answered = true;
      for (std::string_view parameter : DeviceAttributeParameters(reply)) {
        if (parameter == "4") answers.sixel = true;
        if (parameter == "22") answers.ansi_colour = true;
      }
    } else if (IsGraphicsReply(reply)) {
      const std::string_view text(reply);
      const std::size_t semicolon = text.find(';');
      if (semicolon == std::string_view::npos) continue;
      const std::string_view keys = text.substr(3, semicolon - 3);
      const std::string_view message = text.substr(semicolon + 1);
      bool our_id = false;
      std::size_t start = 0;
      while (start <= keys.size()) {
        const std::size_t end = std::min(keys.find(',', start), keys.size());
        if (keys.substr(start, end - start) == kitty_id) our_id = true;
        start = end + 1;
      }
      if (our_id && message.substr(0, 2) == "OK") answers.kitty = true;
    } else if (IsWindowReport(reply, 6, &height, &width)) {
      if (width > 0 && height > 0 && width <= 1000 && height <= 1000) {
        answers.cell = CellSize{width, height};
      }
    } else if (IsWindowReport(reply, 4, &height, &width)) {
      if (width > 0 && height > 0 && width <= 100000 && height <= 100000) {
        answers.text_area = CellSize{width, height};
      }
    }
  }
  return answers;
}

TerminalGraphics ChooseGraphics(const TerminalAnswers& answers) {
  if (answers.sixel) return TerminalGraphics::kSixel;
  if (answers.kitty) return TerminalGraphics::kKitty;
  return TerminalGraphics::kSymbols;
}

CellSize ChooseCellSize(const TerminalSize& size, const TerminalAnswers& answers) {
  if (size.columns > 0 && size.rows > 0) {
    if (size.pixel_width >= size.columns && size.pixel_height >= size.rows) {
      return CellSize{size.pixel_width / size.columns, size.pixel_height / size.rows};
    }
  }
  if (answers.cell.width > 0 && answers.cell.height > 0) return answers.cell;
  if (size.columns > 0 && size.rows > 0 && answers.text_area.width >= size.columns &&
      answers.text_area.height >= size.rows) {
    return CellSize{answers.text_area.width / size.columns, answers.text_area.height / size.rows};
  }
  return kFallbackCellSize;
}

TerminalDisplay::TerminalDisplay(Terminal& terminal, std::optional<TerminalGraphics> forced,
                                 PngEncoder png, SymbolStyle style)
    : terminal_(terminal), forced_(forced), png_(std::move(png)), style_(std::move(style)) {}

TerminalDisplay::~TerminalDisplay() {
  Close();
}

void TerminalDisplay::Choose() {
  if (asked_) return;
  asked_ = true;
  const std::optional<TerminalSize> size = terminal_.Size();
  const bool size_has_pixels = size && size->pixel_width > 0 && size->pixel_height > 0;
  const bool need_answers =
      !forced_ || (*forced_ != TerminalGraphics::kSymbols && !size_has_pixels);
  if (need_answers) {
    const KittyQuery kitty =
        !forced_ && KittyQueryUseful() ? KittyQuery::kAsk : KittyQuery::kLeaveOut;
    answers_ = ReadAnswers(terminal_.Query(
        GraphicsQuery(kitty), [](std::string_view reply) { return IsDeviceAttributes(reply); },
        kQueryTimeoutMs));
  }
  graphics_ = forced_ ? *forced_ : ChooseGraphics(answers_);
  if (graphics_ == TerminalGraphics::kSymbols) {
    ColourFacts facts = ColourFactsFromEnvironment(style_.colors);
    facts.ansi_colour_answered = answers_.ansi_colour;
    symbols_ = std::make_unique<SymbolEncoder>(
        ChooseColours(facts), style_.symbols.value_or(""),
        facts.term == "linux" ? TerminalKind::kLinuxConsole : TerminalKind::kEmulator);
  }
}

std::string TerminalDisplay::LeaveSequence() const {
  std::string leave = "\033\\\033[0m";
  if (graphics_ == TerminalGraphics::kKitty) leave += DeleteKittyImage(kKittyImageId);
  leave += "\033[?7h\033[?25h\033[?1049l";
  return leave;
}

void TerminalDisplay::Open() {
  if (open_) return;
  // Asked on the alternate screen: whatever a terminal makes of the question
  // is cleared with the first frame.
  terminal_.WriteRaw(kEnterScreen);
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
  page_ = page;
  page_shown_ = true;
  const std::optional<TerminalSize> size = terminal_.Size();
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
  if (clearing == Clearing::kClearFirst) frame += "\033[0m\033[2J";
  const TerminalGraphics graphics = graphics_.value_or(TerminalGraphics::kSymbols);
  frame += graphics == TerminalGraphics::kSymbols ? SymbolFrame(size, cell)
                                                  : ImageFrame(graphics, size, cell);
  terminal_.WriteRaw(frame);
}

std::string TerminalDisplay::ImageFrame(TerminalGraphics graphics, const TerminalSize& size,
                                        CellSize cell) {
  const int spare_rows = graphics == TerminalGraphics::kSixel ? 1 : 0;
  const Placement place = PlaceImage(size.columns, size.rows, cell, spare_rows);
  if (place.pixel_width == 0) return {};
  const auto encode = [&](const auto& image) {
    return graphics == TerminalGraphics::kSixel ? sixel_.Encode(image)
                                                : EncodeKitty(image, kKittyImageId, png_);
  };
  return CursorTo(place.row, place.column) +
         (ShrinksPage(place.pixel_width, place.pixel_height)
              ? encode(
                    AveragePage(page_, place.pixel_width, place.pixel_height, Growing::kWholeDots))
              : encode(ScalePage(page_, place.pixel_width, place.pixel_height)));
}

std::string TerminalDisplay::SymbolFrame(const TerminalSize& size, CellSize cell) {
  const Placement place = PlaceImage(size.columns, size.rows, cell, 0);
  const int columns = std::clamp(place.pixel_width / cell.width, 1, kLargestSymbolColumns);
  const int rows = std::clamp(place.pixel_height / cell.height, 1, kLargestSymbolRows);
  if (place.pixel_width == 0 || columns > size.columns || rows > size.rows) return {};
  if (symbols_ == nullptr) return {};
  const int first_column = 1 + (size.columns - columns) / 2;
  const int first_row = 1 + (size.rows - rows) / 2;
  const std::vector<std::string> lines = symbols_->Encode(page_, columns, rows);
  std::string frame;
  for (std::size_t index = 0; index < lines.size(); ++index) {
    frame += CursorTo(first_row + static_cast<int>(index), first_column);
    frame += lines[index];
  }
  return frame;
}

void TerminalDisplay::Close() {
  if (!open_) return;
  open_ = false;
  terminal_.SetRedrawHandler(nullptr);
  terminal_.WriteRaw(LeaveSequence());
  terminal_.UnregisterScreenMode(screen_mode_);
  screen_mode_ = -1;
}

}  // namespace gav
