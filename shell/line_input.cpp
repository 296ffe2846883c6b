#include "shell/line_input.h"

#include <cstdint>
#include <string_view>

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

static_assert(kLineInputMaximum + 2 <= sizeof(LineInputBuffer::bytes),
              "the buffer holds the longest line and its CR");

void EraseOne(ConsolePort port) {
  port.console.CursorBack();
  WriteText(port, " ");
  port.console.CursorBack();
}

void Echo(ConsolePort port, std::uint8_t character) {
  const char text[1] = {static_cast<char>(character)};
  WriteText(port, std::string_view(text, 1));
}

}  // namespace

std::string ReadLine(ConsolePort port, LineInputBuffer& buffer) {
  // The previous line ends where the last line read ended; positions below
  // `length` may since have been typed over by this line.
  const std::size_t previous_length = buffer.length;
  std::size_t length = 0;
  const auto copy_one = [&] {
    if (length >= previous_length || length >= kLineInputMaximum) return false;
    Echo(port, buffer.bytes[length]);
    ++length;
    return true;
  };

  for (;;) {
    const std::uint8_t key = ReadKey(port);
    if (key == 0) {
      ReadKey(port);  // the scan code of an extended key, ignored with it
      continue;
    }
    switch (key) {
      case kEnter:
        buffer.bytes[length] = kEnter;
        buffer.length = length;
        EndLine(port);
        IoCheck(0, check::kConsoleLineInput);
        return std::string(reinterpret_cast<const char*>(buffer.bytes.data()), length);
      case kBackspace:
      case kCtrlS:
        if (length > 0) {
          --length;
          EraseOne(port);
        }
        break;
      case kEscape:
      case kCtrlA:
        while (length > 0) {
          --length;
          EraseOne(port);
        }
        break;
      case kCtrlD:
        copy_one();
        break;
      case kCtrlF:
        while (copy_one()) {
        }
        break;
      default:
        if (key >= kFirstCharacter && length < kLineInputMaximum) {
          buffer.bytes[length] = key;
          ++length;
          Echo(port, key);
        }
        break;
    }
  }
}

}  // namespace gav
