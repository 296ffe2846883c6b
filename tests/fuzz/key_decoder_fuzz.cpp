// The terminal key decoder on arbitrary bytes, with terminal replies and
// the runs-out of the wait for a follow-up falling where the input says.
//
// Input: a run of steps, each led by one control byte c:
//   c < 80h        the next (c & 3Fh) + 1 bytes as the terminal sent them
//   80h..BFh       the wait runs out (Expire)
//   C0h..FFh       reply c & 7 of the table below arrives whole
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "platform/terminal/key_decoder.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/fuzz_targets.h"

namespace gav::fuzz {
namespace {

// Replies real terminals give to the queries gav sends.
constexpr std::array<std::string_view, 8> kReplies = {
    "\x1b[?62;4;22c",                  // device attributes, sixel offered
    "\x1b[?1;2c",                      // device attributes, no graphics
    "\x1b_Gi=31;OK\x1b\\",             // graphics protocol answer
    "\x1b[4;348;720t",                 // window size in pixels
    "\x1b[6;20;10t",                   // cell size in pixels
    "\x1b]11;rgb:0000/0000/0000\x07",  // background colour, BEL-ended
    "\x1b[0n",                         // status: in order
    "\x1b[?2026;2$y",                  // a mode report
};

// The scan codes an extended key from the decoder may carry.
bool KnownScanCode(std::uint8_t code) {
  constexpr std::string_view kCodes =
      "\x03\x0f"                                       // Ctrl-2 (NUL), Shift+Tab
      "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19"       // Q..P
      "\x1e\x1f\x20\x21\x22\x23\x24\x25\x26"           // A..L
      "\x2c\x2d\x2e\x2f\x30\x31\x32"                   // Z..M
      "\x3b\x3c\x3d\x3e\x3f\x40\x41\x42\x43\x44"       // F1..F10
      "\x47\x48\x49\x4b\x4c\x4d\x4f\x50\x51\x52\x53";  // the pad
  return kCodes.find(static_cast<char>(code)) != std::string_view::npos;
}

// Keys must read back as the core reads them: a 0 and its scan code, or one
// character; a step's keys never end between the two bytes of a pair.
void CheckKeys(const std::vector<std::uint8_t>& keys) {
  for (std::size_t at = 0; at < keys.size(); ++at) {
    Require(keys[at] != 0x7F, "Backspace arrives as 7Fh instead of 08h");
    if (keys[at] != 0) continue;
    Require(at + 1 < keys.size(), "an extended key without its scan code");
    Require(KnownScanCode(keys[at + 1]), "an extended key with an unknown scan code");
    ++at;
  }
}

// The first number of a CSI reply, read digit by digit (leading zeros count
// for nothing, as terminals may send them); -1 where the reply does not lead
// with digits and a ';'.
int LeadingNumber(std::string_view reply) {
  const std::size_t semicolon = reply.find(';', 2);
  if (semicolon == std::string_view::npos || semicolon == 2) return -1;
  int value = 0;
  for (const char digit : reply.substr(2, semicolon - 2)) {
    if (digit < '0' || digit > '9') return -1;
    value = std::min(value * 10 + (digit - '0'), 1000);  // any kind past 1000 is as wrong
  }
  return value;
}

// A reply taken as a window report of one kind says that kind, and its two
// numbers, written out plainly, read back as the same report.
void CheckWindowReport(std::string_view reply, int kind) {
  int height = 0;
  int width = 0;
  if (!IsWindowReport(reply, kind, &height, &width)) return;
  Require(LeadingNumber(reply) == kind, "a window report whose first number is not its kind");
  const std::string plain = "\x1b[" + std::to_string(kind) + ";" + std::to_string(height) + ";" +
                            std::to_string(width) + "t";
  int plain_height = 0;
  int plain_width = 0;
  Require(IsWindowReport(plain, kind, &plain_height, &plain_width) && plain_height == height &&
              plain_width == width,
          "a window report whose numbers do not read back");
}

void CheckReplies(const std::vector<std::string>& replies) {
  for (const std::string& reply : replies) {
    Require(reply.size() >= 2 && reply[0] == '\x1b', "a reply that does not begin with ESC");
    Require(reply.size() <= KeyDecoder::kMaxString + 2, "a reply longer than the limit");
    CheckWindowReport(reply, 4);
    CheckWindowReport(reply, 6);
    IsDeviceAttributes(reply);
    IsGraphicsReply(reply);
  }
}

}  // namespace

void FuzzKeyDecoder(std::span<const std::uint8_t> input) {
  InputReader reader(input);
  KeyDecoder decoder;
  std::size_t fed = 0;
  std::size_t keys = 0;
  while (!reader.Empty()) {
    const std::uint8_t control = reader.Byte();
    DecodedInput out;
    if (control < 0x80) {
      const std::span<const std::uint8_t> bytes = reader.Bytes((control & 0x3F) + 1U);
      fed += bytes.size();
      decoder.Feed(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                   out);
    } else if (control < 0xC0) {
      decoder.Expire(out);
      Require(!decoder.Pending(), "still waiting after the wait ran out");
    } else {
      const std::string_view reply = kReplies[control & 7];
      const bool at_rest = !decoder.Pending();
      fed += reply.size();
      decoder.Feed(reply, out);
      if (at_rest) {
        Require(out.keys.empty(), "a reply gave keys");
        Require(out.replies.size() == 1 && out.replies[0] == reply,
                "a reply did not come back whole");
        Require(!decoder.Pending(), "waiting after a whole reply");
      }
    }
    CheckKeys(out.keys);
    CheckReplies(out.replies);
    keys += out.keys.size();
    // At most two key bytes for each byte in: NUL gives 0 03h.
    Require(keys <= 2 * fed, "more keys than the bytes can make");
  }
  // The report parser on the raw input taken as a reply.
  const std::string_view raw(reinterpret_cast<const char*>(input.data()), input.size());
  CheckWindowReport(raw, 4);
  CheckWindowReport(raw, 6);
}

}  // namespace gav::fuzz
