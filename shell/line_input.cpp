#include "shell/line_input.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/pc/visible_text.h"
#include "platform/utf8.h"
#include "runtime/program_end.h"

namespace gav {
namespace {

constexpr std::uint8_t kEnter = 0x0D;
constexpr std::uint8_t kBackspace = 0x08;
constexpr std::uint8_t kCtrlS = 0x13;
constexpr std::uint8_t kEscape = 0x1B;
constexpr std::uint8_t kCtrlA = 0x01;
constexpr std::uint8_t kCtrlD = 0x04;
constexpr std::uint8_t kCtrlF = 0x06;
constexpr std::uint8_t kFirstCharacter = 0x20;

static_assert(kLineInputBytes + 1 <= sizeof(LineInputBuffer::bytes),
              "the buffer holds the longest line and its CR");

// The line being read. Its bytes are typed straight into the run's buffer;
// `starts` marks where each character shown begins, so that Backspace takes
// off exactly what one echo put on.
class TypedLine {
 public:
  TypedLine(ConsolePort port, LineInputBuffer& buffer)
      : port_(port), buffer_(buffer), previous_length_(buffer.length) {}

  // A typed or copied byte. The bytes of one UTF-8 character wait until the
  // last of them has come, then show as the one character.
  void Take(std::uint8_t byte) {
    if (waiting_length_ == 0) TakeBackGlyphsJoinedBy(byte);
    waiting_[waiting_length_++] = byte;
    Settle(Waiting::kMayComplete);
  }

  // Backspace: the last character, with the marks that join it (a combining
  // accent goes with its letter), each cell of it erased.
  void EraseLast() {
    Settle(Waiting::kShowNow);
    while (length_ > 0) {
      std::size_t start = length_ - 1;
      while (!starts_[start]) --start;
      const int cells = visible::NextCharacter(Stored(start, length_)).cells;
      starts_[start] = false;
      length_ = start;
      cells_ -= static_cast<std::size_t>(cells);
      for (int cell = 0; cell < cells; ++cell) EraseCell();
      if (cells > 0) break;
    }
  }

  void EraseAll() {
    Settle(Waiting::kShowNow);
    while (length_ > 0) EraseLast();
  }

  // Ctrl-D: the previous line's character at the line's current length,
  // if the previous line reaches there. False when nothing more was stored.
  bool CopyOne() {
    const std::size_t before = length_;
    // The position moves on by itself: a character that is not taken does
    // not make the same bytes come round again.
    std::size_t at = length_ + waiting_length_;
    do {
      if (at >= previous_length_) break;
      Take(buffer_.bytes[at++]);
    } while (waiting_length_ > 0);
    return length_ > before;
  }

  std::string End() {
    Settle(Waiting::kShowNow);
    buffer_.bytes[length_] = kEnter;
    buffer_.length = length_;
    return std::string(Stored(0, length_));
  }

 private:
  enum class Waiting { kMayComplete, kShowNow };

  // Shows what the waiting bytes have become. A byte that can start no
  // character, or a character cut short by another key, shows as its glyph.
  void Settle(Waiting waiting) {
    while (waiting_length_ > 0) {
      const std::string_view bytes(reinterpret_cast<const char*>(waiting_.data()), waiting_length_);
      if (waiting == Waiting::kMayComplete && IsUtf8Prefix(bytes)) return;
      const visible::ConsoleCharacter next = visible::NextCharacter(bytes);
      if (!Store(bytes.substr(0, next.length), next.cells)) {
        // Glyphs taken back for a character that is then not taken are
        // shown again as they were; they fit, as they did before.
        for (std::size_t index = 0; index < taken_back_ && index < next.length; ++index)
          Store(bytes.substr(index, 1), 1);
      }
      taken_back_ -= std::min(taken_back_, next.length);
      waiting_length_ -= next.length;
      for (std::size_t index = 0; index < waiting_length_; ++index)
        waiting_[index] = waiting_[index + next.length];
    }
  }

  // Glyphs at the end of the line (bytes shown alone because a key came
  // between them, since erased) that this continuation byte makes into a
  // character, or the start of one, go back to waiting: the screen always
  // shows the line as the console shows any text.
  void TakeBackGlyphsJoinedBy(std::uint8_t byte) {
    if ((byte & 0xC0u) != 0x80u) return;
    for (std::size_t count = waiting_.size() - 1; count > 0; --count) {
      if (length_ < count || !EndsInSingleByteCharacters(count)) continue;
      std::array<char, 4> joined{};
      for (std::size_t index = 0; index < count; ++index)
        joined[index] = static_cast<char>(buffer_.bytes[length_ - count + index]);
      joined[count] = static_cast<char>(byte);
      const std::string_view candidate(joined.data(), count + 1);
      if (!IsUtf8Prefix(candidate) && visible::NextCharacter(candidate).length != candidate.size())
        continue;
      for (std::size_t index = 0; index < count; ++index) {
        waiting_[index] = buffer_.bytes[length_ - count + index];
        starts_[length_ - count + index] = false;
        --cells_;
        EraseCell();
      }
      length_ -= count;
      waiting_length_ = count;
      taken_back_ = count;
      return;
    }
  }

  bool EndsInSingleByteCharacters(std::size_t count) const {
    for (std::size_t index = length_ - count; index < length_; ++index)
      if (!starts_[index] || buffer_.bytes[index] < 0x80) return false;
    return true;
  }

  // A character that would pass 126 cells (or the buffer) is neither stored
  // nor shown; nor is a combining mark with no letter before it in the line,
  // which would join the prompt's last character and could not be erased.
  bool Store(std::string_view bytes, int cells) {
    if (cells_ + static_cast<std::size_t>(cells) > kLineInputMaximum) return false;
    if (cells == 0 && cells_ == 0) return false;
    if (length_ + bytes.size() > kLineInputBytes) return false;
    starts_[length_] = true;
    for (const char byte : bytes) buffer_.bytes[length_++] = static_cast<std::uint8_t>(byte);
    cells_ += static_cast<std::size_t>(cells);
    WriteText(port_, bytes);
    return true;
  }

  std::string_view Stored(std::size_t from, std::size_t to) const {
    return std::string_view(reinterpret_cast<const char*>(buffer_.bytes.data()) + from, to - from);
  }

  void EraseCell() {
    port_.console.CursorBack();
    WriteText(port_, " ");
    port_.console.CursorBack();
  }

  ConsolePort port_;
  LineInputBuffer& buffer_;
  // The previous line ends where the last line read ended; positions below
  // it may since have been typed over by this line.
  const std::size_t previous_length_;
  std::size_t length_ = 0;  // bytes stored
  std::size_t cells_ = 0;   // cells they fill
  std::array<bool, kLineInputBytes> starts_{};
  std::array<std::uint8_t, 4> waiting_{};
  std::size_t waiting_length_ = 0;
  std::size_t taken_back_ = 0;  // of the waiting bytes, those that were glyphs of the line
};

}  // namespace

std::string ReadLine(ConsolePort port, LineInputBuffer& buffer) {
  TypedLine line(port, buffer);
  for (;;) {
    const std::uint8_t key = ReadKey(port);
    if (key == 0) {
      ReadKey(port);  // the scan code of an extended key, ignored with it
      continue;
    }
    switch (key) {
      case kEnter: {
        std::string text = line.End();
        EndLine(port);
        IoCheck(0, check::kConsoleLineInput);
        return text;
      }
      case kBackspace:
      case kCtrlS:
        line.EraseLast();
        break;
      case kEscape:
      case kCtrlA:
        line.EraseAll();
        break;
      case kCtrlD:
        line.CopyOne();
        break;
      case kCtrlF:
        while (line.CopyOne()) {
        }
        break;
      default:
        if (key >= kFirstCharacter) line.Take(key);
        break;
    }
  }
}

}  // namespace gav
