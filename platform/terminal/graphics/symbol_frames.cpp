#include "platform/terminal/graphics/symbol_frames.h"

#include <chafa.h>

#include <array>
#include <cstdint>
#include <cstdlib>

#include "platform/terminal/graphics/terminal_frames.h"
#include "view/area_average.h"

namespace gav {
namespace {

constexpr gunichar kSpace = 0x20;
constexpr gunichar kFullBlock = 0x2588;
constexpr int kAnyColour = -1;

// Symbols whose set and unset parts swap places: the one in colours a, b
// looks as the other in b, a.
constexpr std::array<std::array<gunichar, 2>, 7> kComplements = {{
    {0x2580, 0x2584},  // ▀ ▄
    {0x258C, 0x2590},  // ▌ ▐
    {0x2596, 0x259C},  // ▖ ▜
    {0x2597, 0x259B},  // ▗ ▛
    {0x2598, 0x259F},  // ▘ ▟
    {0x2599, 0x259D},  // ▙ ▝
    {0x259A, 0x259E},  // ▚ ▞
}};

gunichar Complement(gunichar symbol) {
  for (const auto& pair : kComplements) {
    if (pair[0] == symbol) return pair[1];
    if (pair[1] == symbol) return pair[0];
  }
  return 0;
}

// The 16-colour palette's entries by how light they are: 0 black, 1 dark
// grey (SGR 90), 2 light grey (37), 3 white (97). libchafa, given greys,
// picks 0, 8, 7 and 15; a colour it might pick instead goes to the grey of
// about its lightness.
constexpr std::array<int, 16> kSixteenToGrey = {0, 0, 0, 1, 0, 1, 1, 2, 1, 1, 1, 2, 1, 2, 2, 3};
constexpr std::array<int, 4> kSixteenForeground = {30, 90, 37, 97};
constexpr std::array<int, 4> kSixteenBackground = {40, 100, 47, 107};

// The 6 x 6 x 6 cube's levels and the 24-step grey ramp from 232.
constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};
int RampGrey(int index) {
  return 8 + 10 * (index - 232);
}

// A 256-colour index that is a grey: itself; any other, the grey of the
// ramp or the cube nearest its mean level.
int GreyIndex256(int index) {
  if (index >= 232 && index <= 255) return index;
  if (index < 16 || index > 231) return 16;
  const int cube = index - 16;
  const int red = cube / 36;
  const int green = cube / 6 % 6;
  const int blue = cube % 6;
  if (red == green && green == blue) return index;
  const int level = (kCubeLevels[red] + kCubeLevels[green] + kCubeLevels[blue]) / 3;
  int best = 16;
  int best_distance = 256;
  for (int step = 0; step < 6; ++step) {
    const int distance = std::abs(kCubeLevels[step] - level);
    if (distance < best_distance) {
      best = 16 + 43 * step;
      best_distance = distance;
    }
  }
  for (int ramp = 232; ramp <= 255; ++ramp) {
    const int distance = std::abs(RampGrey(ramp) - level);
    if (distance < best_distance) {
      best = ramp;
      best_distance = distance;
    }
  }
  return best;
}

// The Linux console shows SGR 100..107 as 40..47: dark grey and white have
// no background there.
bool BrightBackground(int colour) {
  return colour == 1 || colour == 3;
}

ChafaCanvasMode CanvasMode(TerminalColors colors, bool dark_backgrounds_only) {
  if (dark_backgrounds_only) return CHAFA_CANVAS_MODE_INDEXED_16_8;
  switch (colors) {
    case TerminalColors::kTrueColor:
      return CHAFA_CANVAS_MODE_TRUECOLOR;
    case TerminalColors::kColors256:
      // The 16 system colours are left out: their shades differ between terminals.
      return CHAFA_CANVAS_MODE_INDEXED_240;
    case TerminalColors::kColors16:
      return CHAFA_CANVAS_MODE_INDEXED_16;
    case TerminalColors::kMonochrome:
      break;
  }
  return CHAFA_CANVAS_MODE_FGBG;
}

// A cell's colour as one number of the depth's palette: the grey level
// (truecolor), the index (256), 0..3 (16).
int PaletteColour(TerminalColors colors, int raw) {
  switch (colors) {
    case TerminalColors::kTrueColor:
      return (((raw >> 16) & 0xFF) + ((raw >> 8) & 0xFF) + (raw & 0xFF) + 1) / 3;
    case TerminalColors::kColors256:
      return GreyIndex256(raw);
    case TerminalColors::kColors16:
      return kSixteenToGrey[static_cast<std::size_t>(raw & 15)];
    case TerminalColors::kMonochrome:
      break;
  }
  return 0;
}

enum class Layer { kForeground, kBackground };

void AppendColour(std::string& sgr, TerminalColors colors, Layer layer, int colour) {
  const bool foreground = layer == Layer::kForeground;
  if (!sgr.empty()) sgr += ';';
  switch (colors) {
    case TerminalColors::kTrueColor: {
      const std::string level = std::to_string(colour);
      sgr += (foreground ? "38;2;" : "48;2;") + level + ";" + level + ";" + level;
      return;
    }
    case TerminalColors::kColors256:
      sgr += (foreground ? "38;5;" : "48;5;") + std::to_string(colour);
      return;
    case TerminalColors::kColors16:
      sgr += std::to_string(foreground ? kSixteenForeground[static_cast<std::size_t>(colour)]
                                       : kSixteenBackground[static_cast<std::size_t>(colour)]);
      return;
    case TerminalColors::kMonochrome:
      return;
  }
}

void AppendUtf8(std::string& out, gunichar symbol) {
  std::array<char, 8> bytes{};
  const gint length = g_unichar_to_utf8(symbol, bytes.data());
  out.append(bytes.data(), static_cast<std::size_t>(length));
}

// One way to write a cell; kAnyColour where the symbol does not show it.
struct CellWriting {
  gunichar symbol;
  int foreground;
  int background;
};

// The ways a cell can be written, the one drawn first: where complements are
// allowed, the complement symbol with the colours swapped is the same cell.
struct CellWays {
  std::array<CellWriting, 2> ways{};
  int count = 0;
  void Add(CellWriting way) { ways[static_cast<std::size_t>(count++)] = way; }
};

CellWays WaysOfCell(gunichar symbol, int foreground, int background, bool complements) {
  CellWays cell;
  const bool solid = symbol == kFullBlock || foreground == background;
  if (symbol == kSpace) {
    cell.Add({kSpace, kAnyColour, background});
    if (complements) cell.Add({kFullBlock, background, kAnyColour});
  } else if (solid && complements) {
    cell.Add({kFullBlock, foreground, kAnyColour});
    cell.Add({kSpace, kAnyColour, foreground});
  } else if (symbol == kFullBlock) {
    cell.Add({kFullBlock, foreground, kAnyColour});
  } else {
    cell.Add({symbol, foreground, background});
    const gunichar complement = complements ? Complement(symbol) : 0;
    if (complement != 0) cell.Add({complement, background, foreground});
  }
  return cell;
}

// Writes cells, tracking the colours in force so only changes are sent.
class ColourWriter {
 public:
  ColourWriter(TerminalColors colors, bool dark_backgrounds_only)
      : colors_(colors), dark_backgrounds_only_(dark_backgrounds_only) {}

  void Cell(std::string& out, const CellWriting* ways, int count) {
    int best = 0;
    int best_changes = 3;
    for (int way = 0; way < count; ++way) {
      if (dark_backgrounds_only_ && BrightBackground(ways[way].background)) continue;
      const int changes = Changes(ways[way]);
      if (changes < best_changes) {
        best = way;
        best_changes = changes;
      }
    }
    const CellWriting& chosen = ways[best];
    std::string sgr;
    if (!started_) sgr = "0";
    started_ = true;
    if (chosen.foreground != kAnyColour && chosen.foreground != foreground_) {
      AppendColour(sgr, colors_, Layer::kForeground, chosen.foreground);
      foreground_ = chosen.foreground;
    }
    if (chosen.background != kAnyColour && chosen.background != background_) {
      AppendColour(sgr, colors_, Layer::kBackground, chosen.background);
      background_ = chosen.background;
    }
    if (!sgr.empty()) out += "\033[" + sgr + "m";
    AppendUtf8(out, chosen.symbol);
  }

 private:
  int Changes(const CellWriting& way) const {
    return (way.foreground != kAnyColour && way.foreground != foreground_ ? 1 : 0) +
           (way.background != kAnyColour && way.background != background_ ? 1 : 0);
  }

  TerminalColors colors_;
  bool dark_backgrounds_only_;
  bool started_ = false;
  int foreground_ = kAnyColour;
  int background_ = kAnyColour;
};

}  // namespace

std::string DefaultSymbols(TerminalColors colors, TerminalKind terminal) {
  std::string symbols =
      terminal == TerminalKind::kLinuxConsole ? "space+solid+half" : "space+solid+half+quad";
  if (colors == TerminalColors::kColors16 || colors == TerminalColors::kMonochrome) {
    symbols += "+stipple";
  }
  return symbols;
}

std::string CheckSymbols(const std::string& selectors) {
  ChafaSymbolMap* map = chafa_symbol_map_new();
  GError* error = nullptr;
  std::string complaint;
  if (!chafa_symbol_map_apply_selectors(map, selectors.c_str(), &error)) {
    complaint = error != nullptr && error->message != nullptr ? error->message : "not a symbol set";
  }
  if (error != nullptr) g_error_free(error);
  chafa_symbol_map_unref(map);
  // libchafa quotes the value: control characters would reach the terminal
  // as sequences, and a line end would make two lines.
  for (char& character : complaint) {
    const auto byte = static_cast<unsigned char>(character);
    if (byte < 0x20 || byte == 0x7F) character = '?';
  }
  return complaint;
}

struct SymbolEncoder::Library {
  ChafaSymbolMap* symbols = nullptr;
  std::vector<std::uint8_t> pixels;  // RGB
};

SymbolEncoder::SymbolEncoder(TerminalColors colors, const std::string& selectors,
                             TerminalKind terminal)
    : colors_(colors),
      complements_(selectors.empty()),
      dark_backgrounds_only_(terminal == TerminalKind::kLinuxConsole &&
                             colors == TerminalColors::kColors16),
      library_(std::make_unique<Library>()) {
  library_->symbols = chafa_symbol_map_new();
  const std::string chosen = selectors.empty() ? DefaultSymbols(colors, terminal) : selectors;
  if (!chafa_symbol_map_apply_selectors(library_->symbols, chosen.c_str(), nullptr)) {
    // Checked with the settings already; a set libchafa refuses here falls back to the default.
    chafa_symbol_map_unref(library_->symbols);
    library_->symbols = chafa_symbol_map_new();
    chafa_symbol_map_apply_selectors(library_->symbols, DefaultSymbols(colors, terminal).c_str(),
                                     nullptr);
    complements_ = true;
  }
}

SymbolEncoder::~SymbolEncoder() {
  if (library_->symbols != nullptr) chafa_symbol_map_unref(library_->symbols);
}

std::vector<std::string> SymbolEncoder::Encode(const HerculesPage& page, int columns, int rows) {
  std::vector<std::string> lines;
  if (columns <= 0 || rows <= 0) return lines;
  const GreyImage greys =
      AveragePage(page, columns * kSymbolCellPixels, rows * kSymbolCellPixels, Growing::kAreaShare);
  library_->pixels.resize(greys.pixels.size() * 3);
  std::uint8_t* out = library_->pixels.data();
  for (const std::uint8_t grey : greys.pixels) {
    *out++ = grey;
    *out++ = grey;
    *out++ = grey;
  }
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_geometry(config, columns, rows);
  chafa_canvas_config_set_canvas_mode(config, CanvasMode(colors_, dark_backgrounds_only_));
  chafa_canvas_config_set_symbol_map(config, library_->symbols);
  const bool monochrome = colors_ == TerminalColors::kMonochrome;
  if (monochrome) {
    chafa_canvas_config_set_fg_color(config, 0xFFFFFF);
    chafa_canvas_config_set_bg_color(config, 0x000000);
    // Greys diffused in blocks of a quadrant: the shapes then carry them.
    chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_DIFFUSION);
    chafa_canvas_config_set_dither_grain_size(config, 4, 4);
  }
  ChafaCanvas* canvas = chafa_canvas_new(config);
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGB8, library_->pixels.data(), greys.width,
                               greys.height, greys.width * 3);
  ColourWriter writer(colors_, dark_backgrounds_only_);
  for (int row = 0; row < rows; ++row) {
    // White on black, with the bright white where a terminal has it.
    std::string line = monochrome && row == 0 ? "\033[0;37;97;40m" : "";
    for (int column = 0; column < columns; ++column) {
      const gunichar symbol = chafa_canvas_get_char_at(canvas, column, row);
      if (monochrome) {
        AppendUtf8(line, symbol);
        continue;
      }
      int raw_foreground = 0;
      int raw_background = 0;
      chafa_canvas_get_raw_colors_at(canvas, column, row, &raw_foreground, &raw_background);
      const int foreground = PaletteColour(colors_, raw_foreground);
      const int background = PaletteColour(colors_, raw_background);
      const CellWays cell = WaysOfCell(symbol, foreground, background, complements_);
      writer.Cell(line, cell.ways.data(), cell.count);
    }
    lines.push_back(std::move(line));
  }
  lines.back() += "\033[0m";
  chafa_canvas_unref(canvas);
  chafa_canvas_config_unref(config);
  return lines;
}

}  // namespace gav
