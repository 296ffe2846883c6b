/*
 * Records what HardCopy prints by giving it devices with no hardware behind them: a printer that
 * appends each byte to a vector, a keyboard that never has a key and a console that drops its
 * text.
 */
#include "tools/gavtool/print_stream.h"

#include "hardcopy/hard_copy.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/pc/printer_status.h"
#include "platform/printer.h"

namespace gav::tool {
namespace {

class CollectingPrinter : public PrinterPort {
 public:
  std::vector<std::uint8_t> bytes;
  // Selected, not busy: the status a ready printer gives.
  std::uint8_t ReadStatus() override { return pc::kStatusReady; }
  void Open() override {}
  std::uint8_t PrintCharacter(std::uint8_t byte) override {
    bytes.push_back(byte);
    return pc::kStatusReady;
  }
  void Close() override {}
};

class IdleKeyboard : public Keyboard {
 public:
  bool KeyWaiting() override { return false; }
  // Answers at once with a break request, as no key will ever come.
  int ReadKey() override { return kBreakRequest; }
  bool BreakPending() override { return false; }
  void DiscardTypeAhead() override {}
};

class SilentConsole : public Console {
 public:
  void Write(std::string_view) override {}
  void NewLine() override {}
  void CursorBack() override {}
  void ClearScreen() override {}
};

}  // namespace

std::vector<std::uint8_t> PrintStream(const Picture& picture, int mode) {
  CollectingPrinter printer;
  IdleKeyboard keyboard;
  SilentConsole console;
  std::uint32_t DitherSeed = 0;
  // A starting capacity, not a limit: push_back grows the vector when a stream is longer.
  printer.bytes.reserve(120000);
  HardCopy(picture, 0, 0, static_cast<std::int16_t>(mode), DitherSeed,
           HardCopyDevices{printer, ConsolePort{keyboard, console}});
  // bytes is a member of a local, which return would copy without std::move.
  return std::move(printer.bytes);
}

}  // namespace gav::tool
