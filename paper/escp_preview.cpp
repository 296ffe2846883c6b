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

class Printer {
 public:
  Printer(StreamSource& stream, DotSink& sink) : stream_(stream), sink_(sink) {}

  PrintedStream Run() {
    while (Available(1) > 0) {
      const std::uint8_t byte = At(0);
      if ((byte >= 0x20 && byte < 0x7F) || byte >= 0x80) {
        Text();
        continue;
      }
      FlushText();
      switch (byte) {
        case escp::kCarriageReturn:
          across_ = 0;
          Advance(1);
          break;
        case escp::kLineFeed:
          down_ += spacing_;
          across_ = 0;
          Advance(1);
          break;
        case escp::kFormFeed:
          down_ = (down_ / kPageLength + 1) * kPageLength;
          across_ = 0;
          Advance(1);
          break;
        case escp::kEscape:
          Escape();
          break;
        default:
          Warn(Offset(), "control",
               [&] { return "skipped control code " + ByteName(byte) + " (" + Hex(byte) + ")"; });
          Advance(1);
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
    const auto [known, added] = warning_of_key_.try_emplace(key, printed_.warnings.size());
    if (added) {
      printed_.warnings.push_back({offset, make_text()});
    } else {
      ++printed_.warnings[known->second].count;
    }
  }

  // The stream passes through a window that holds the command being read,
  // so memory stays bounded however long the stream is: the longest command
  // read whole is a bit image of 65535 columns of 6 bytes.
  //
  // How many of the next `wanted` bytes there are: fewer only at the end.
  std::size_t Available(std::size_t wanted) {
    while (window_.size() - next_ < wanted && !ended_) {
      if (next_ > 0 && next_ >= window_.size() / 2) {
        window_.erase(window_.begin(), window_.begin() + static_cast<std::ptrdiff_t>(next_));
        window_start_ += next_;
        next_ = 0;
      }
      const std::size_t before = window_.size();
      const std::size_t reading = std::max(kReadSize, wanted - (before - next_));
      window_.resize(before + reading);
      const std::size_t got = stream_.Read(window_.data() + before, reading);
      window_.resize(before + got);
      ended_ = got == 0;
    }
    return std::min(wanted, window_.size() - next_);
  }

  // Byte `index` after the current one; Available has brought it in.
  std::uint8_t At(std::size_t index) const { return window_[next_ + index]; }

  void Advance(std::size_t count) { next_ += count; }

  std::size_t Offset() const { return window_start_ + next_; }

  // After the end has been seen: nothing is left.
  void SkipRest() { next_ = window_.size(); }

  // Characters are not drawn, but they move the head as pica text would.
  void Text() {
    if (text_length_ == 0) text_start_ = Offset();
    ++text_length_;
    across_ = std::min(across_ + kPicaAdvance, kPrintWidth);
    Advance(1);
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
    SkipRest();
  }

  void Escape() {
    const std::size_t start = Offset();
    if (Available(2) < 2) return EndsInside(start, "ESC");
    const std::uint8_t command = At(1);
    const std::string name = "ESC " + ByteName(command);
    switch (command) {
      case escp::kLineSpacing:
        if (Available(3) < 3) return EndsInside(start, name);
        spacing_ = At(2);
        Advance(3);
        return;
      case escp::kSixthInchSpacing:
        spacing_ = kDefaultSpacing;
        Advance(2);
        return;
      case escp::kInitialise:
        spacing_ = kDefaultSpacing;
        across_ = 0;
        Advance(2);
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
        if (Available(5) < 5) return EndsInside(start, name);
        return BitImage(start, name, 5, 0, 2);
      case '(':
        return SkipClassed(start, name);
      case 'C':
        // ESC C n (lines) or ESC C 0 n (inches).
        if (Available(3) < 3) return EndsInside(start, name);
        return Skip(start, name, At(2) == 0 ? 4 : 3);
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
    if (Available(3) < 3) return EndsInside(start, name);
    const std::uint8_t density = At(2);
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
    if (Available(3) < 3) return EndsInside(start, name);
    const std::string full_name = name + " " + ByteName(At(2));
    if (Available(5) < 5) return EndsInside(start, full_name);
    const std::size_t count = At(3) + 256u * At(4);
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
      Advance(2);
      return;
    }
    return Skip(start, name, 2 + static_cast<std::size_t>(parameters));
  }

  // `key` gathers the warnings: ESC ( is one command whatever its class.
  void Skip(std::size_t start, const std::string& name, std::size_t length,
            const std::string& key = {}) {
    if (Available(length) < length) return EndsInside(start, name);
    Warn(start, key.empty() ? name : key,
         [&] { return "skipped " + name + " (" + std::to_string(length) + " bytes)"; });
    Advance(length);
  }

  // Tab stops and the like: values up to a terminating NUL, passed by as
  // they come, however many.
  void SkipToNul(std::size_t start, const std::string& name, std::size_t first) {
    if (Available(first) < first) return EndsInside(start, name);
    Advance(first);
    std::size_t length = first;
    for (;;) {
      if (Available(1) == 0) return EndsInside(start, name);
      const std::uint8_t byte = At(0);
      Advance(1);
      ++length;
      if (byte == 0) break;
    }
    Warn(start, name,
         [&] { return "skipped " + name + " (" + std::to_string(length) + " bytes)"; });
  }

  // ESC x [m] nL nH, then n columns. A step of 0 marks graphics that an
  // 8-pin head cannot print: its data are skipped whole.
  void BitImage(std::size_t start, const std::string& name, std::size_t header, int step,
                int bytes_per_column) {
    if (Available(header) < header) return EndsInside(start, name);
    const std::size_t count = At(header - 2) + 256u * At(header - 1);
    const std::size_t total = count * static_cast<std::size_t>(bytes_per_column);
    const std::size_t arrived = Available(header + total) - header;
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
        const std::uint8_t pins = At(header + column);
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
    Advance(header + arrived);
    if (arrived < total)
      Warn(start, "end", [&] {
        return "the stream ends inside " + name + " after " + std::to_string(arrived) + " of " +
               std::to_string(total) + " data bytes";
      });
  }

  void Fire(int across, long long down) {
    if (down >= static_cast<long long>(kMaxPages) * kPageLength) {
      Warn(Offset(), "beyond",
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

  static constexpr std::size_t kReadSize = 1 << 16;

  StreamSource& stream_;
  DotSink& sink_;
  PrintedStream printed_;
  std::map<std::string, std::size_t> warning_of_key_;
  std::vector<std::uint8_t> window_;
  std::size_t window_start_ = 0;  // the stream offset of window_[0]
  std::size_t next_ = 0;          // the current byte in window_
  bool ended_ = false;
  std::size_t text_start_ = 0;
  std::size_t text_length_ = 0;
  int across_ = 0;
  long long down_ = 0;
  int spacing_ = kDefaultSpacing;
};

// Draws nothing: the survey needs only what the printer says.
class NoSink : public DotSink {
 public:
  void Dot(PrintedDot) override {}
};

}  // namespace

PrintedStream InterpretEscp(StreamSource& stream, DotSink& sink) {
  Printer printer(stream, sink);
  return printer.Run();
}

SpanSource::SpanSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

std::size_t SpanSource::Read(std::uint8_t* out, std::size_t count) {
  const std::size_t taken = std::min(count, bytes_.size());
  std::copy_n(bytes_.begin(), taken, out);
  bytes_ = bytes_.subspan(taken);
  return taken;
}

PrintedStream InterpretEscp(std::span<const std::uint8_t> stream, DotSink& sink) {
  SpanSource source(stream);
  return InterpretEscp(source, sink);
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

}  // namespace gav::paper
