// Keys typed into the window, as the keyboard contract (platform/keyboard.h)
// gives them: the PC keyboard BIOS's codes, characters in UTF-8.
//
// A key with a character gives that character; the characters come from
// SDL's text input, so the keyboard layout decides what a key types ("; < ="
// and the case of a letter are what the layout gives). ASCII is its byte,
// text outside ASCII its UTF-8 bytes, as the terminal gives it; control
// characters (C0, DEL, C1) in the text are dropped, being keys of their own.
// An extended key gives 0 and its PC scan code:
//
//   F1..F10  3Bh..44h         Home 47h  Up 48h   PgUp 49h
//   Left 4Bh  pad 5 4Ch  Right 4Dh   End 4Fh  Down 50h PgDn 51h
//   Ins 52h  Del 53h          Alt+letter: the letter's scan code
//
// The grey cursor keys and the keypad with NumLock off are these same keys;
// other modifiers on them are ignored, as the terminal's decoder ignores them.
//
// The keypad goes by its own NumLock state, read from the key event: with
// NumLock on (or off with Shift held, as the BIOS let Shift invert it) it
// types 0..9 and the full stop, otherwise it gives the extended keys; the
// pad's 5 with NumLock off is 4Ch. The keypad's / * - + come as characters.
//
// SDL reports a key press twice, once as the key and once as its text. The
// key decides: a press turned into bytes here swallows the text that follows
// it; a press left to the text lets its text through. So no key is delivered
// twice, and Alt+letter does not also type its letter.
//
// Esc, Enter, Backspace and Tab give 1Bh, 0Dh, 08h, 09h; Ctrl+letter its
// control byte (01h..1Ah). Ctrl+C and Ctrl+Break (Ctrl+Pause) are the break
// request, as Ctrl-C is in the terminal. Only the left Alt is Alt: the right one is AltGr on many
// layouts and types characters.
#pragma once

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_keyboard.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace gav {

struct WindowKey {
  std::vector<std::uint8_t> bytes;  // empty: the key's text (if any) decides
  bool break_request = false;
  bool handled = false;  // true: the text input of this press is swallowed
};

// The bytes of one key press, from its physical key, its layout key and the
// modifier state at the press (KMOD_NUM for the keypad).
WindowKey MapKeyDown(SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t modifiers);

// The key bytes of a text input event: its well-formed characters but the
// control ones, as UTF-8; a byte that starts no well-formed character is
// dropped alone.
std::vector<std::uint8_t> MapTextInput(std::string_view utf8);

// Follows the events of the window and keeps the swallowing state between a
// key press and its text.
class WindowKeyReader {
 public:
  void KeyDown(const SDL_KeyboardEvent& event, std::vector<std::uint8_t>& keys,
               bool& break_request);
  void TextInput(std::string_view utf8, std::vector<std::uint8_t>& keys);
  // A press the window kept for itself (window_controls.h): any text it
  // brings is no key either.
  void KeyKept() { swallow_text_ = true; }

 private:
  bool swallow_text_ = false;
};

}  // namespace gav
