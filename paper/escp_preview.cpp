#include "paper/escp_preview.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string_view>

#include "platform/pc/escp.h"

namespace gav::paper {
namespace {

constexpr int kDefaultSpacing = 36;  // 1/6 inch
constexpr int kPicaAdvance = 72;     // one 10-cpi character, in 1/720 inch
constexpr int kLeftMargin = 180;     // 1/4 inch, in 1/720 inch
constexpr int kPaperWidth = 8 * kAcrossUnits + kAcrossUnits / 2;

// The names of the control codes, for warnings.
constexpr std::array<const char*, 32> kControlNames = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
    "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
    "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

std::string ByteName(std::uint8_t byte) {
  if (byte < 0x20) return kControlNames[byte];
  if (byte == 0x7F) return "DEL";
  if (byte < 0x7F) return std::string(1, static_cast<char>(byte));
  char text[8];
  std::snprintf(text, sizeof text, "%02Xh", byte);
  return text;
}

std::string Hex(std::uint8_t byte) {
  char text[8];
  std::snprintf(text, sizeof text, "%02Xh", byte);
  return text;
}

// Columns an inch of each 8-pin density of ESC * m, as 1/720-inch steps.
//   m:     0   1    2    3    4   5   6   7
//   dpi:  60 120  120  240   80  72  90 144
constexpr std::array<int, 8> kDensitySteps = {12, 6, 6, 3, 9, 10, 8, 5};

// The commands this printer skips, by the parameter bytes that follow ESC x.
struct SkippedCommands {
  int parameters;
  std::string_view commands;
};
constexpr std::array<SkippedCommands, 4> kSkippedCommands{{
    {0, "01456789<=>#EFGHMOPTg\x0E\x0F"},
    {1, " !%+-/AIJNQRSUWahijklpqrstwx\x19"},
    {2, "$\\?ef"},
    {3, ":"},
}};

// -1 where the length depends on the parameters or the command is unknown.
using ParameterLengths = std::array<int, 256>;
constexpr ParameterLengths MakeParameterLengths() {
  ParameterLengths lengths{};
  lengths.fill(-1);
  for (const SkippedCommands& row : kSkippedCommands) {
    for (const char command : row.commands) {
      lengths[static_cast<std::uint8_t>(command)] = row.parameters;
    }
  }
  return lengths;
}
constexpr ParameterLengths kParameterLengths = MakeParameterLengths();

constexpr bool EachCommandOnce() {
  std::array<int, 256> seen{};
  for (const SkippedCommands& row : kSkippedCommands) {
    for (const char command : row.commands) {
      if (++seen[static_cast<std::uint8_t>(command)] > 1) return false;
    }
  }
  return true;
}
static_assert(EachCommandOnce());

int FixedParameters(std::uint8_t command) {
  return kParameterLengths[command];
}

// Drawing a page needs no warnings: a stream that is no printer stream
// has millions.
enum class Warnings { kSkip, kCollect };

class Printer {
 public:
  Printer(std::span<const std::uint8_t> stream, DotSink& sink, Warnings warnings)
      : stream_(stream), sink_(sink), warnings_(warnings) {}

  PrintedStream Run() {
    while (position_ < stream_.size()) {
      const std::uint8_t byte = stream_[position_];
      if ((byte >= 0x20 && byte < 0x7F) || byte >= 0x80) {
        Text();
        continue;
      }
      FlushText();
      switch (byte) {
        case escp::kCarriageReturn:
          across_ = 0;
          ++position_;
          break;
        case escp::kLineFeed:
          down_ += spacing_;
          across_ = 0;
          ++position_;
          break;
        case escp::kFormFeed:
          down_ = (down_ / kPageLength + 1) * kPageLength;
          across_ = 0;
          ++position_;
          break;
        case escp::kEscape:
          Escape();
          break;
        default:
          Warn(position_, "control",
               [&] { return "skipped control code " + ByteName(byte) + " (" + Hex(byte) + ")"; });
          ++position_;
          break;
      }
    }
    FlushText();
    return std::move(printed_);
  }

 private:
  // Warnings with the same key (the command they are about) collapse into
  // the first one.
  template <typename MakeText>
  void Warn(std::size_t offset, const std::string& key, MakeText make_text) {
    if (warnings_ == Warnings::kSkip) return;
    const auto [known, added] = warning_of_key_.try_emplace(key, printed_.warnings.size());
    if (added) {
      printed_.warnings.push_back({offset, make_text()});
    } else {
      ++printed_.warnings[known->second].count;
    }
  }

  std::size_t Left() const { return stream_.size() - position_; }

  // Characters are not drawn, but they move the head as pica text would.
  void Text() {
    if (text_length_ == 0) text_start_ = position_;
    ++text_length_;
    across_ = std::min(across_ + kPicaAdvance, kPrintWidth);
    ++position_;
  }

  void FlushText() {
    if (text_length_ == 0) return;
    Warn(text_start_, "text", [&] {
      return "skipped " + std::to_string(text_length_) + " character" +
             (text_length_ == 1 ? "" : "s") + " of text (not drawn)";
    });
    text_length_ = 0;
  }

  void EndsInside(std::size_t start, const std::string& name) {
    Warn(start, "end", [&] { return "the stream ends inside " + name; });
    position_ = stream_.size();
  }

  void Escape() {
    const std::size_t start = position_;
    if (Left() < 2) return EndsInside(start, "ESC");
    const std::uint8_t command = stream_[start + 1];
    const std::string name = "ESC " + ByteName(command);
    switch (command) {
      case escp::kLineSpacing:
        if (Left() < 3) return EndsInside(start, name);
        spacing_ = stream_[start + 2];
        position_ += 3;
        return;
      case escp::kSixthInchSpacing:
        spacing_ = kDefaultSpacing;
        position_ += 2;
        return;
      case escp::kInitialise:
        spacing_ = kDefaultSpacing;
        across_ = 0;
        position_ += 2;
        return;
      case escp::kSingleDensityImage:
        return BitImage(start, name, 4, kDensitySteps[0], 1);
      case escp::kDoubleDensityImage:
        return BitImage(start, name, 4, kDensitySteps[1], 1);
      case escp::kDoubleSpeedImage:
        return BitImage(start, name, 4, kDensitySteps[2], 1);
      case escp::kQuadrupleDensityImage:
        return BitImage(start, name, 4, kDensitySteps[3], 1);
      case escp::kSelectedDensityImage:
        return SelectedBitImage(start, name);
      case '^':
        // 9-pin graphics: m nL nH, then two bytes a column.
        if (Left() < 5) return EndsInside(start, name);
        return BitImage(start, name, 5, 0, 2);
      case '(':
        return SkipClassed(start, name);
      case 'C':
        // ESC C n (lines) or ESC C 0 n (inches).
        if (Left() < 3) return EndsInside(start, name);
        return Skip(start, name, stream_[start + 2] == 0 ? 4 : 3);
      case 'B':
      case 'D':
      case 'b':
        return SkipToNul(start, name, command == 'b' ? 3 : 2);
      default:
        return SkipFixed(start, name, command);
    }
  }

  // ESC * m nL nH: the 8-pin densities print; the others are skipped whole.
  void SelectedBitImage(std::size_t start, const std::string& name) {
    if (Left() < 3) return EndsInside(start, name);
    const std::uint8_t density = stream_[start + 2];
    const std::string full_name = name + " " + std::to_string(density);
    if (density < kDensitySteps.size())
      return BitImage(start, full_name, 5, kDensitySteps[density], 1);
    // 24-pin densities carry 3 bytes a column, the 48-dot ones 6.
    int bytes_per_column = 1;
    if (density == 32 || density == 33 || density == 38 || density == 39 || density == 40)
      bytes_per_column = 3;
    if (density == 71 || density == 72 || density == 73) bytes_per_column = 6;
    return BitImage(start, full_name, 5, 0, bytes_per_column);
  }

  // ESC ( c nL nH and n bytes; cut before c, the command has no class to name.
  void SkipClassed(std::size_t start, const std::string& name) {
    if (Left() < 3) return EndsInside(start, name);
    const std::string full_name = name + " " + ByteName(stream_[start + 2]);
    if (Left() < 5) return EndsInside(start, full_name);
    const std::size_t count = stream_[start + 3] + 256u * stream_[start + 4];
    return Skip(start, full_name, 5 + count, name);
  }

  // The commands of kSkippedCommands, and a warning for any other.
  void SkipFixed(std::size_t start, const std::string& name, std::uint8_t command) {
    const int parameters = FixedParameters(command);
    if (parameters < 0) {
      Warn(start, "unknown", [&] {
        return "skipped unknown command " + name + " (" + Hex(escp::kEscape) + " " + Hex(command) +
               ")";
      });
      position_ += 2;
      return;
    }
    return Skip(start, name, 2 + static_cast<std::size_t>(parameters));
  }

  // `key` gathers the warnings: ESC ( is one command whatever its class.
  void Skip(std::size_t start, const std::string& name, std::size_t length,
            const std::string& key = {}) {
    if (Left() < length) return EndsInside(start, name);
    Warn(start, key.empty() ? name : key,
         [&] { return "skipped " + name + " (" + std::to_string(length) + " bytes)"; });
    position_ += length;
  }

  // Tab stops and the like: values up to a terminating NUL.
  void SkipToNul(std::size_t start, const std::string& name, std::size_t first) {
    std::size_t end = start + first;
    while (end < stream_.size() && stream_[end] != 0) ++end;
    if (end >= stream_.size()) return EndsInside(start, name);
    Warn(start, name,
         [&] { return "skipped " + name + " (" + std::to_string(end + 1 - start) + " bytes)"; });
    position_ = end + 1;
  }

  // ESC x [m] nL nH, then n columns. A step of 0 marks graphics that an
  // 8-pin head cannot print: its data are skipped whole.
  void BitImage(std::size_t start, const std::string& name, std::size_t header, int step,
                int bytes_per_column) {
    if (Left() < header) return EndsInside(start, name);
    const std::size_t count = stream_[start + header - 2] + 256u * stream_[start + header - 1];
    const std::size_t data = start + header;
    const std::size_t total = count * static_cast<std::size_t>(bytes_per_column);
    const std::size_t arrived = std::min(total, stream_.size() - data);
    if (step == 0) {
      Warn(start, "unprintable", [&] {
        return "skipped " + name + ", graphics an 8-pin printer cannot print (" +
               std::to_string(header + total) + " bytes)";
      });
    } else {
      printed_.graphics = true;
      NotePage(down_);
      bool clipped = false;
      for (std::size_t column = 0; column < arrived; ++column) {
        const std::uint8_t pins = stream_[data + column];
        if (across_ >= kPrintWidth) {
          clipped = clipped || pins != 0;
          continue;
        }
        for (int pin = 0; pin < 8; ++pin)
          if ((pins >> (7 - pin)) & 1) Fire(across_, down_ + kPinPitch * pin);
        across_ += step;
      }
      if (clipped)
        Warn(start, "margin",
             [&] { return name + ": columns past the right margin (8 inches) not printed"; });
    }
    position_ = data + arrived;
    if (arrived < total)
      Warn(start, "end", [&] {
        return "the stream ends inside " + name + " after " + std::to_string(arrived) + " of " +
               std::to_string(total) + " data bytes";
      });
  }

  void Fire(int across, long long down) {
    if (down >= static_cast<long long>(kMaxPages) * kPageLength) {
      Warn(position_, "beyond",
           [&] { return "dots past page " + std::to_string(kMaxPages) + " not drawn"; });
      return;
    }
    NotePage(down);
    sink_.Dot({across, static_cast<int>(down)});
  }

  // A page counts once a bit image is printed on it.
  void NotePage(long long down) {
    const long long page = std::min<long long>(down / kPageLength, kMaxPages - 1);
    printed_.pages = std::max(printed_.pages, static_cast<int>(page) + 1);
  }

  std::span<const std::uint8_t> stream_;
  DotSink& sink_;
  Warnings warnings_;
  PrintedStream printed_;
  std::map<std::string, std::size_t> warning_of_key_;
  std::size_t position_ = 0;
  std::size_t text_start_ = 0;
  std::size_t text_length_ = 0;
  int across_ = 0;
  long long down_ = 0;
  int spacing_ = kDefaultSpacing;
};

// Draws the dots that touch one page as anti-aliased discs; a dot across a
// page's end shows on both pages. A dot's coverage of each pixel is sampled
// 4 x 4 times, once per eighth-of-a-pixel offset, ahead of time.
class PaperSink : public DotSink {
 public:
  PaperSink(int dpi, int page) : dpi_(dpi) {
    width = (kPaperWidth * dpi + kAcrossUnits - 1) / kAcrossUnits;
    page_height_ = SheetHeight(dpi);
    page_top_ = static_cast<long long>(page) * page_height_;
    radius_ = dpi / 144.0;
    stamp_size_ = static_cast<int>(std::ceil(2 * radius_)) + 2;
    stamps_.resize(static_cast<std::size_t>(kSteps * kSteps * stamp_size_ * stamp_size_));
    for (int fy = 0; fy < kSteps; ++fy)
      for (int fx = 0; fx < kSteps; ++fx) BuildStamp(fx, fy);
    ink.assign(static_cast<std::size_t>(width) * page_height_, 0);
  }

  void Dot(PrintedDot dot) override {
    // The top-left of the dot's box sits at the head position.
    const double left = (kLeftMargin + dot.across) * static_cast<double>(dpi_) / kAcrossUnits;
    const double top = dot.down * static_cast<double>(dpi_) / kDownUnits;
    const int base_x = static_cast<int>(std::floor(left));
    const long long base_y = static_cast<long long>(std::floor(top));
    if (base_y + stamp_size_ <= page_top_ || base_y >= page_top_ + page_height_) return;
    const int fx = std::min(kSteps - 1, static_cast<int>((left - base_x) * kSteps));
    const int fy = std::min(kSteps - 1, static_cast<int>((top - base_y) * kSteps));
    const std::uint8_t* stamp =
        &stamps_[static_cast<std::size_t>((fy * kSteps + fx) * stamp_size_ * stamp_size_)];
    for (int j = 0; j < stamp_size_; ++j) {
      const long long y = base_y + j - page_top_;
      if (y < 0 || y >= page_height_) continue;
      std::uint8_t* line = &ink[static_cast<std::size_t>(y) * width];
      for (int i = 0; i < stamp_size_; ++i) {
        const int x = base_x + i;
        if (x < 0 || x >= width) continue;
        line[x] = std::max(line[x], stamp[j * stamp_size_ + i]);
      }
    }
  }

  GreyImage Paper() const {
    GreyImage image{width, page_height_, {}};
    image.pixels.resize(ink.size());
    for (std::size_t i = 0; i < ink.size(); ++i)
      image.pixels[i] = static_cast<std::uint8_t>(255 - ink[i]);
    return image;
  }

  int width = 0;
  std::vector<std::uint8_t> ink;

 private:
  static constexpr int kSteps = 8;

  void BuildStamp(int fx, int fy) {
    std::uint8_t* stamp =
        &stamps_[static_cast<std::size_t>((fy * kSteps + fx) * stamp_size_ * stamp_size_)];
    const double centre_x = static_cast<double>(fx) / kSteps + radius_;
    const double centre_y = static_cast<double>(fy) / kSteps + radius_;
    for (int j = 0; j < stamp_size_; ++j) {
      for (int i = 0; i < stamp_size_; ++i) {
        int inside = 0;
        for (int b = 0; b < 4; ++b) {
          for (int a = 0; a < 4; ++a) {
            const double dx = i + (a + 0.5) / 4 - centre_x;
            const double dy = j + (b + 0.5) / 4 - centre_y;
            if (dx * dx + dy * dy <= radius_ * radius_) ++inside;
          }
        }
        stamp[j * stamp_size_ + i] = static_cast<std::uint8_t>(inside * 255 / 16);
      }
    }
  }

  int dpi_;
  int page_height_ = 0;
  long long page_top_ = 0;
  double radius_ = 0;
  int stamp_size_ = 0;
  std::vector<std::uint8_t> stamps_;
};

// Draws nothing: the survey needs only what the printer says.
class NoSink : public DotSink {
 public:
  void Dot(PrintedDot) override {}
};

}  // namespace

PrintedStream InterpretEscp(std::span<const std::uint8_t> stream, DotSink& sink) {
  Printer printer(stream, sink, Warnings::kCollect);
  return printer.Run();
}

PrintedStream SurveyEscp(std::span<const std::uint8_t> stream) {
  NoSink sink;
  return InterpretEscp(stream, sink);
}

std::string WarningLine(const PreviewWarning& warning) {
  char place[48];
  std::snprintf(place, sizeof place, "offset %zu (%zXh): ", warning.offset, warning.offset);
  std::string line = place + warning.text;
  if (warning.count > 1) line += " (and " + std::to_string(warning.count - 1) + " more like it)";
  return line;
}

GreyImage RenderPreviewPage(std::span<const std::uint8_t> stream, int dpi, int page) {
  PaperSink paper(std::clamp(dpi, kMinPreviewDpi, kMaxPreviewDpi),
                  std::clamp(page, 1, kMaxPages) - 1);
  Printer printer(stream, paper, Warnings::kSkip);
  printer.Run();
  return paper.Paper();
}

int SheetHeight(int dpi) {
  return (kPageLength * dpi + kDownUnits - 1) / kDownUnits;
}

}  // namespace gav::paper
