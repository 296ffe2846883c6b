// Turns the bytes a terminal sends into PC key bytes and terminal replies.
//
// Keys: a character is its byte, except Backspace 7Fh, which is 08h, and
// NUL (Ctrl-Space, Ctrl-@), which is 0 03h, the PC's Ctrl-2. An extended key
// is 0 and its PC scan code (keyboard.h). Understood:
//   xterm, VTE, tmux   CSI A B C D E H F, SS3 A B C D E H F P Q R S, CSI n ~,
//                      modifiers ";2" to ";8" accepted and ignored
//   rxvt               CSI 7~ 8~ (Home End), CSI 11~ to 15~ (F1 to F5),
//                      CSI n $ / n ^ (shifted, controlled)
//   Linux console      CSI [A to CSI [E (F1 to F5), CSI 1~ to 6~, CSI G (pad 5)
//   Alt+letter         ESC letter: 0 and the letter's scan code
// A lone ESC is the key Esc once Expire is called (the caller's wait for a
// follow-up has run out). ESC ESC is two keys' worth: Esc, then whatever the
// second ESC begins. A sequence that names no key here, or is cut off by a
// control character or by running too long, gives nothing at all.
//
// Replies: what the terminal answers to queries, told from keys by form:
//   CSI with a private marker (< = > ?) first, CSI ... c (device attributes),
//   CSI ... t (window reports), CSI ... n (status), CSI ... y (mode reports),
//   and the control strings APC (ESC _) and OSC (ESC ]) up to ST (ESC \) or,
//   for OSC, BEL. ESC P stays Alt+P (Alt+Shift+P sends it): no query gav
//   sends is answered with a DCS string.
// Each reply is returned whole, ESC included.
//
// The keypad's application mode and bracketed paste are never enabled, so
// keypad digits arrive as digits and pasted text as typed text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gav {

struct DecodedInput {
  std::vector<std::uint8_t> keys;
  std::vector<std::string> replies;
};

class KeyDecoder {
 public:
  // Takes the next bytes; may stop inside a sequence and go on at the next call.
  void Feed(std::string_view bytes, DecodedInput& out);
  // True while an ESC or an unfinished sequence waits for more bytes.
  bool Pending() const { return state_ != State::kGround; }
  // The wait for more has run out: a lone ESC becomes Esc, ESC and a letter
  // that might have begun a sequence become Alt+letter, anything else
  // unfinished is dropped.
  void Expire(DecodedInput& out);

  // Longest sequence and control string taken; longer ones are dropped whole.
  static constexpr std::size_t kMaxSequence = 32;
  static constexpr std::size_t kMaxString = 4096;

 private:
  enum class State { kGround, kEscape, kCsi, kLinuxFunction, kSs3, kString, kStringEscape };
  void Take(std::uint8_t byte, DecodedInput& out);
  void AfterEscape(std::uint8_t byte, DecodedInput& out);
  void InCsi(std::uint8_t byte, DecodedInput& out);
  void InLinuxFunction(std::uint8_t byte, DecodedInput& out);
  void InSs3(std::uint8_t byte, DecodedInput& out);
  void InString(std::uint8_t byte, DecodedInput& out);
  void AfterStringEscape(std::uint8_t byte, DecodedInput& out);
  // Adds a byte to the sequence, or marks it overlong once it holds `limit`.
  void Append(std::uint8_t byte, std::size_t limit);
  // Ends the sequence: its bytes, or nothing when it ran over its limit.
  std::optional<std::string> EndSequence();
  void Ground(std::uint8_t byte, DecodedInput& out);
  void FinishCsi(DecodedInput& out);
  void FinishSs3(std::uint8_t final_byte, DecodedInput& out);
  void Reset();

  State state_ = State::kGround;
  std::string sequence_;   // the bytes of the sequence so far, ESC included
  bool overflow_ = false;  // the sequence ran over its limit and is dropped whole
};

// Reply tests for Terminal::Query.
// ESC [ ? ... c, the primary device attributes.
bool IsDeviceAttributes(std::string_view reply);
// ESC _ G ... ESC \, a graphics protocol reply.
bool IsGraphicsReply(std::string_view reply);
// ESC [ 4 ; h ; w t (window in pixels) or ESC [ 6 ; h ; w t (cell in pixels);
// `kind` is 4 or 6. The two numbers go to height and width when given.
bool IsWindowReport(std::string_view reply, int kind, int* height = nullptr, int* width = nullptr);

}  // namespace gav
