#include "platform/terminal/key_decoder.h"

#include <array>
#include <charconv>
#include <initializer_list>
#include <optional>
#include <span>
#include <utility>

#include "platform/pc/scan_codes.h"

namespace gav {
namespace {

namespace scan = pc::scan;

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kBel = 0x07;

// CSI n ~ (and rxvt's n $, n ^, n @): the number names the key.
//   1 Home  2 Ins  3 Del  4 End  5 PgUp  6 PgDn    (xterm, VTE, tmux, Linux)
//   7 Home  8 End                                   (rxvt)
//   11..15 F1..F5 (rxvt, Linux console: 15)  17..21 F6..F10
// F11 and F12 (23, 24) have no key code the keyboard read gives: dropped.
struct TildeKey {
  int number;
  std::uint8_t scan_code;
};
constexpr std::array<TildeKey, 18> kTildeKeys = {{
    {1, scan::kHome},
    {2, scan::kIns},
    {3, scan::kDel},
    {4, scan::kEnd},
    {5, scan::kPgUp},
    {6, scan::kPgDn},
    {7, scan::kHome},
    {8, scan::kEnd},
    {11, scan::kF1},
    {12, scan::kF2},
    {13, scan::kF3},
    {14, scan::kF4},
    {15, scan::kF5},
    {17, scan::kF6},
    {18, scan::kF7},
    {19, scan::kF8},
    {20, scan::kF9},
    {21, scan::kF10},
}};

// CSI letter (modifiers as parameters) and SS3 letter: the final names the key.
//   A Up  B Down  C Right  D Left  E pad 5  H Home  F End  P..S F1..F4
// CSI G is the Linux console's pad 5, CSI Z Shift+Tab; SS3 a..d are rxvt's
// Ctrl+arrows.
struct FinalKey {
  char final_byte;
  std::uint8_t scan_code;
};
constexpr std::array<FinalKey, 11> kFinalKeys = {{
    {'A', scan::kUp},
    {'B', scan::kDown},
    {'C', scan::kRight},
    {'D', scan::kLeft},
    {'E', scan::kPad5},
    {'H', scan::kHome},
    {'F', scan::kEnd},
    {'P', scan::kF1},
    {'Q', scan::kF2},
    {'R', scan::kF3},
    {'S', scan::kF4},
}};
constexpr std::array<FinalKey, 1> kCsiOnlyFinalKeys = {{{'G', scan::kPad5}}};
constexpr std::array<FinalKey, 4> kSs3OnlyFinalKeys = {{
    {'a', scan::kUp},
    {'b', scan::kDown},
    {'c', scan::kRight},
    {'d', scan::kLeft},
}};

// The scan code a final names, in kFinalKeys or in the rows only one
// introducer has.
std::optional<std::uint8_t> FinalKeyScanCode(std::uint8_t final_byte,
                                             std::span<const FinalKey> own_keys) {
  for (const std::span<const FinalKey> keys : {std::span<const FinalKey>(kFinalKeys), own_keys}) {
    for (const FinalKey& key : keys) {
      if (static_cast<std::uint8_t>(key.final_byte) == final_byte) return key.scan_code;
    }
  }
  return std::nullopt;
}
// The keypad in application mode (left on by another program): SS3 and the
// character the key has with NumLock on.
struct Ss3Character {
  char final_byte;
  char character;
};
constexpr std::array<Ss3Character, 17> kSs3Characters = {{
    {'p', '0'},
    {'q', '1'},
    {'r', '2'},
    {'s', '3'},
    {'t', '4'},
    {'u', '5'},
    {'v', '6'},
    {'w', '7'},
    {'x', '8'},
    {'y', '9'},
    {'n', '.'},
    {'M', '\r'},
    {'j', '*'},
    {'k', '+'},
    {'m', '-'},
    {'o', '/'},
    {'X', '='},
}};

bool IsLetter(std::uint8_t byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}
bool IsParameter(std::uint8_t byte) {
  return byte >= 0x30 && byte <= 0x3F;
}
bool IsIntermediate(std::uint8_t byte) {
  return byte >= 0x20 && byte <= 0x2F;
}
bool IsFinal(std::uint8_t byte) {
  return byte >= 0x40 && byte <= 0x7E;
}
bool IsPrivateMarker(char byte) {
  return byte == '<' || byte == '=' || byte == '>' || byte == '?';
}

void Extended(std::uint8_t scan_code, DecodedInput& out) {
  out.keys.push_back(0);
  out.keys.push_back(scan_code);
}

// The leading decimal number of a parameter string, if any.
std::optional<int> FirstNumber(std::string_view parameters) {
  int value = 0;
  const auto [end, error] =
      std::from_chars(parameters.data(), parameters.data() + parameters.size(), value);
  if (error != std::errc{} || end == parameters.data()) return std::nullopt;
  return value;
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, DecodedInput& out) {
  for (char byte : bytes) Take(static_cast<std::uint8_t>(byte), out);
}

void KeyDecoder::Reset() {
  state_ = State::kGround;
  sequence_.clear();
  overflow_ = false;
}

void KeyDecoder::Append(std::uint8_t byte, std::size_t limit) {
  if (sequence_.size() < limit) {
    sequence_ += static_cast<char>(byte);
  } else {
    overflow_ = true;
  }
}

std::optional<std::string> KeyDecoder::EndSequence() {
  std::optional<std::string> whole;
  if (!overflow_) whole = std::move(sequence_);
  Reset();
  return whole;
}

void KeyDecoder::Ground(std::uint8_t byte, DecodedInput& out) {
  if (byte == kEsc) {
    state_ = State::kEscape;
    sequence_.assign(1, static_cast<char>(kEsc));
    return;
  }
  // A lone 0 would make the core take the next key as its scan code.
  if (byte == 0x00) return Extended(scan::kCtrl2, out);
  out.keys.push_back(byte == 0x7F ? 0x08 : byte);
}

void KeyDecoder::Take(std::uint8_t byte, DecodedInput& out) {
  switch (state_) {
    case State::kGround:
      return Ground(byte, out);
    case State::kEscape:
      return AfterEscape(byte, out);
    case State::kCsi:
      return InCsi(byte, out);
    case State::kLinuxFunction:
      return InLinuxFunction(byte, out);
    case State::kSs3:
      return InSs3(byte, out);
    case State::kString:
      return InString(byte, out);
    case State::kStringEscape:
      return AfterStringEscape(byte, out);
  }
}

void KeyDecoder::AfterEscape(std::uint8_t byte, DecodedInput& out) {
  if (byte == '[') {
    state_ = State::kCsi;
    sequence_ += '[';
  } else if (byte == 'O') {
    state_ = State::kSs3;
    sequence_ += 'O';
  } else if (byte == '_' || byte == ']') {
    state_ = State::kString;
    sequence_ += static_cast<char>(byte);
  } else if (byte == kEsc) {
    out.keys.push_back(kEsc);  // the first Esc stood alone; the second may begin more
  } else if (IsLetter(byte)) {
    Extended(pc::LetterScanCode(static_cast<char>(byte & ~0x20)), out);
    Reset();
  } else {
    out.keys.push_back(kEsc);
    Reset();
    Ground(byte, out);
  }
}

void KeyDecoder::InCsi(std::uint8_t byte, DecodedInput& out) {
  const bool private_marker = sequence_.size() > 2 && IsPrivateMarker(sequence_[2]);
  if (sequence_.size() == 2 && byte == '[') {
    state_ = State::kLinuxFunction;
    sequence_ += '[';
  } else if (byte == '$' && !private_marker && sequence_.size() > 2) {
    // rxvt's shifted keys end in $, which is otherwise an intermediate byte.
    sequence_ += '~';
    FinishCsi(out);
  } else if (IsParameter(byte) || IsIntermediate(byte)) {
    Append(byte, kMaxSequence);
  } else if (IsFinal(byte)) {
    sequence_ += static_cast<char>(byte);
    FinishCsi(out);
  } else {
    // A control character or a high byte breaks the sequence off.
    Reset();
    Ground(byte, out);
  }
}

void KeyDecoder::InLinuxFunction(std::uint8_t byte, DecodedInput& out) {
  if (byte >= 'A' && byte <= 'E') {
    Extended(static_cast<std::uint8_t>(scan::kF1 + (byte - 'A')), out);
    Reset();
  } else if (IsFinal(byte) || IsParameter(byte) || IsIntermediate(byte)) {
    Reset();
  } else {
    Reset();
    Ground(byte, out);
  }
}

void KeyDecoder::InSs3(std::uint8_t byte, DecodedInput& out) {
  if (IsParameter(byte)) {
    Append(byte, kMaxSequence);
  } else if (IsFinal(byte)) {
    FinishSs3(byte, out);
  } else {
    Reset();
    Ground(byte, out);
  }
}

void KeyDecoder::InString(std::uint8_t byte, DecodedInput& out) {
  if (byte == kEsc) {
    state_ = State::kStringEscape;
  } else if (byte == kBel && sequence_[1] == ']') {
    sequence_ += static_cast<char>(kBel);
    if (auto reply = EndSequence()) out.replies.push_back(std::move(*reply));
  } else {
    Append(byte, kMaxString);
  }
}

void KeyDecoder::AfterStringEscape(std::uint8_t byte, DecodedInput& out) {
  if (byte == '\\') {
    sequence_ += "\x1b\\";
    if (auto reply = EndSequence()) out.replies.push_back(std::move(*reply));
  } else {
    // An ESC that is no string terminator ends the string unfinished.
    Reset();
    state_ = State::kEscape;
    sequence_.assign(1, static_cast<char>(kEsc));
    Take(byte, out);
  }
}

void KeyDecoder::FinishCsi(DecodedInput& out) {
  const std::optional<std::string> whole = EndSequence();
  if (!whole) return;
  const std::string& sequence = *whole;
  const char final_byte = sequence.back();
  const bool private_marker = sequence.size() > 3 && IsPrivateMarker(sequence[2]);
  if (private_marker || final_byte == 'c' || final_byte == 't' || final_byte == 'n' ||
      final_byte == 'y') {
    out.replies.push_back(sequence);
    return;
  }
  const std::string_view parameters = std::string_view(sequence).substr(2, sequence.size() - 3);
  if (final_byte == '~' || final_byte == '^' || final_byte == '@') {
    const std::optional<int> number = FirstNumber(parameters);
    if (!number) return;
    for (const TildeKey& key : kTildeKeys) {
      if (key.number == *number) {
        Extended(key.scan_code, out);
        return;
      }
    }
    return;
  }
  if (final_byte == 'Z') {
    Extended(scan::kShiftTab, out);
    return;
  }
  if (const auto final_key =
          FinalKeyScanCode(static_cast<std::uint8_t>(final_byte), kCsiOnlyFinalKeys)) {
    Extended(*final_key, out);
  }
}

void KeyDecoder::FinishSs3(std::uint8_t final_byte, DecodedInput& out) {
  if (!EndSequence()) return;
  if (const auto final_key = FinalKeyScanCode(final_byte, kSs3OnlyFinalKeys)) {
    Extended(*final_key, out);
    return;
  }
  for (const Ss3Character& key : kSs3Characters) {
    if (static_cast<std::uint8_t>(key.final_byte) == final_byte) {
      out.keys.push_back(static_cast<std::uint8_t>(key.character));
      return;
    }
  }
}

void KeyDecoder::Expire(DecodedInput& out) {
  if (state_ == State::kEscape) {
    out.keys.push_back(kEsc);
  } else if (state_ == State::kSs3 && sequence_.size() == 2) {
    Extended(pc::LetterScanCode('O'), out);  // ESC O alone was Alt+O
  }
  Reset();
}

bool IsDeviceAttributes(std::string_view reply) {
  return reply.size() >= 4 && reply.substr(0, 3) == "\x1b[?" && reply.back() == 'c';
}

bool IsGraphicsReply(std::string_view reply) {
  return reply.size() >= 5 && reply.substr(0, 3) == "\x1b_G" &&
         reply.substr(reply.size() - 2) == "\x1b\\";
}

bool IsWindowReport(std::string_view reply, int kind, int* height, int* width) {
  if (reply.size() < 4 || reply.substr(0, 2) != "\x1b[" || reply.back() != 't') return false;
  std::string_view rest = reply.substr(2, reply.size() - 3);
  int numbers[3] = {0, 0, 0};
  for (int index = 0; index < 3; ++index) {
    const auto [end, error] =
        std::from_chars(rest.data(), rest.data() + rest.size(), numbers[index]);
    if (error != std::errc{} || end == rest.data()) return false;
    rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
    if (index < 2) {
      if (rest.empty() || rest.front() != ';') return false;
      rest.remove_prefix(1);
    }
  }
  if (!rest.empty() || numbers[0] != kind) return false;
  if (height != nullptr) *height = numbers[1];
  if (width != nullptr) *width = numbers[2];
  return true;
}

}  // namespace gav
