// The whole shell on the fakes: an arbitrary key stream, picture, printer,
// driver file and directory, the keyboard answering a break request once
// the keys run out. shell_harness.h checks the run.
//
// Input:
//   byte 0   bits 0-1 driver file: 0, 1 good, 2 missing, 3 damaged
//            bits 2-3 picture: 0, 1 32768 bytes, 2 the length in the next
//            word, 3 a read error, its DOS code in the next byte
//            bit 4 Ctrl-Break while printing, at the printer byte given by
//            the word after the picture choice
//   byte 1   bits 0-1 printer status 90h 08h 20h FFh; bit 2 no memory;
//            bit 3 no argument; bit 4 the argument follows (a length byte,
//            then its text), else FACE.PIC; bits 5-7 directory entries
//   then     [word or byte of the picture choice] [word of the break] [argument]
//            per entry: a length byte (0 to 31) and the name
//            a word: bytes of standard input (up to 40000, of the pattern)
//            a word: the number of keys (up to 4096), then the keys
//            the rest: the pattern the picture's bytes repeat
#include <algorithm>
#include <memory>
#include <string>

#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/fuzz_targets.h"
#include "tests/fuzz/shell_harness.h"

namespace gav::fuzz {
namespace {

constexpr std::uint8_t kStatuses[4] = {0x90, 0x08, 0x20, 0xFF};
// Past this many keys a viewing's 16-bit KeyCount may wrap, as it is meant to.
constexpr std::size_t kMostKeys = 4096;
constexpr std::size_t kMostStandardInput = 40000;

std::vector<std::uint8_t> Repeated(std::span<const std::uint8_t> pattern, std::size_t length) {
  std::vector<std::uint8_t> bytes(length, 0);
  if (pattern.empty()) return bytes;
  for (std::size_t i = 0; i < length; ++i) bytes[i] = pattern[i % pattern.size()];
  return bytes;
}

}  // namespace

void FuzzShell(std::span<const std::uint8_t> input) {
  InputReader reader(input);
  testing::ShellSetup setup;
  const std::uint8_t files = reader.Byte();
  const std::uint8_t devices = reader.Byte();
  constexpr testing::ShellSetup::Driver kDrivers[4] = {
      testing::ShellSetup::Driver::kGood, testing::ShellSetup::Driver::kGood,
      testing::ShellSetup::Driver::kMissing, testing::ShellSetup::Driver::kDamaged};
  setup.driver = kDrivers[files & 3];
  std::size_t picture_length = kPictureBytes;
  switch ((files >> 2) & 3) {
    case 2:
      picture_length = reader.Word();
      break;
    case 3:
      setup.picture_read_error = reader.Byte();
      break;
    default:
      break;
  }
  if ((files & 16) != 0) setup.break_at_printer_byte = reader.Word() + 1U;
  setup.printer_status = kStatuses[devices & 3];
  setup.memory = (devices & 4) == 0;
  if ((devices & 8) != 0) {
    setup.argument.clear();
  } else if ((devices & 16) != 0) {
    setup.argument = reader.Text(reader.Byte());
  }
  for (int entry = 0; entry < (devices >> 5); ++entry)
    setup.directory_names.push_back(reader.Text(reader.Byte() & 31U));
  const std::size_t standard_input = std::min<std::size_t>(reader.Word(), kMostStandardInput);
  const std::span<const std::uint8_t> keys =
      reader.Bytes(std::min<std::size_t>(reader.Word(), kMostKeys));
  setup.keys.assign(keys.begin(), keys.end());
  const std::span<const std::uint8_t> pattern = reader.Rest();
  setup.picture = Repeated(pattern, picture_length);
  setup.standard_input = Repeated(pattern, standard_input);

  auto globals = std::make_unique<Globals>();
  const testing::ShellOutcome outcome = testing::RunCheckedShell(setup, *globals);
  if (!outcome.broken.empty()) {
    std::string rules = "exit code " + std::to_string(outcome.exit_code) + ":";
    for (const std::string& rule : outcome.broken) rules += "\n  " + rule;
    throw RuleBroken(rules);
  }
}

}  // namespace gav::fuzz
