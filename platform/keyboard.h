// The keyboard: the BIOS type-ahead buffer as a stream of key bytes.
//
// A key with a character gives that character in UTF-8, from every key
// source alike: an ASCII character is its one byte, any other character its
// two to four UTF-8 bytes, each a key byte of its own, in order, with none
// between them. The terminal passes on the bytes a UTF-8 terminal sends; the
// window encodes its text input so. A name typed in either reaches the file
// system as the same bytes, and the console's line input takes the bytes of
// one character as one character. (A terminal set to another encoding sends
// its own bytes; they pass unchanged, and the consoles show each byte that is
// no part of a UTF-8 character as its code page 437 glyph.) A control
// character is a key of its own (Esc 1Bh, Enter 0Dh, Backspace 08h, Tab 09h,
// Ctrl+letter 01h..1Ah), never text.
//
// An extended key is two bytes: 0, then its PC scan code (F1 3Bh ... F10
// 44h, Home 47h, Up 48h, PgUp 49h, Left 4Bh, pad 5 4Ch, Right 4Dh, End 4Fh,
// Down 50h, PgDn 51h, Ins 52h, Del 53h, Alt+letter the letter's scan code).
//
// A break request (Ctrl-Break, on Linux SIGINT/SIGTERM/SIGHUP) is noted by
// the back end and reported by ReadKey; what follows from it is the console's
// business (console_io.h), not the keyboard's.
#pragma once

#include <cstdint>

namespace gav {

inline constexpr int kBreakRequest = -1;

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // True when a key byte or a break request is waiting. Never waits.
  virtual bool KeyWaiting() = 0;
  // The next key byte (0..255), or kBreakRequest once a break is pending.
  // Blocks (without spinning) until one of them is there.
  virtual int ReadKey() = 0;
  // True once a break request has been noted and not yet acted on.
  virtual bool BreakPending() = 0;
  // Drops every key byte typed ahead.
  virtual void DiscardTypeAhead() = 0;
};

}  // namespace gav
