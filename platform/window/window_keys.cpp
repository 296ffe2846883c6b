/*
 * Turns SDL key presses and text events into the key bytes the rest of gav reads. A press goes
 * through MapKeyDown, which tries the break keys, the tables and then the letters, and the first
 * match wins. What it leaves unhandled has to come as text through MapTextInput. WindowKeyReader
 * joins the two with one flag: KeyDown sets it from the press, and TextInput reads it, so events
 * must be passed on in the order SDL gives them.
 */
#include "platform/window/window_keys.h"

#include <array>
#include <optional>

#include "platform/pc/scan_codes.h"
#include "platform/utf8.h"

namespace gav {
namespace {

struct PadKey {
  SDL_Scancode scancode;
  std::uint8_t digit;      // NumLock on
  std::uint8_t scan_code;  // NumLock off
};

// The keypad: its digit with NumLock on, its extended key with NumLock off.
constexpr std::array<PadKey, 11> kPadKeys = {{
    {SDL_SCANCODE_KP_7, '7', pc::scan::kHome},
    {SDL_SCANCODE_KP_8, '8', pc::scan::kUp},
    {SDL_SCANCODE_KP_9, '9', pc::scan::kPgUp},
    {SDL_SCANCODE_KP_4, '4', pc::scan::kLeft},
    {SDL_SCANCODE_KP_5, '5', pc::scan::kPad5},
    {SDL_SCANCODE_KP_6, '6', pc::scan::kRight},
    {SDL_SCANCODE_KP_1, '1', pc::scan::kEnd},
    {SDL_SCANCODE_KP_2, '2', pc::scan::kDown},
    {SDL_SCANCODE_KP_3, '3', pc::scan::kPgDn},
    {SDL_SCANCODE_KP_0, '0', pc::scan::kIns},
    {SDL_SCANCODE_KP_PERIOD, '.', pc::scan::kDel},
}};

struct ExtendedKey {
  SDL_Scancode scancode;
  std::uint8_t scan_code;
};

// The grey keys beside the main block, and the function keys.
constexpr std::array<ExtendedKey, 20> kExtendedKeys = {{
    {SDL_SCANCODE_F1, pc::scan::kF1},       {SDL_SCANCODE_F2, pc::scan::kF2},
    {SDL_SCANCODE_F3, pc::scan::kF3},       {SDL_SCANCODE_F4, pc::scan::kF4},
    {SDL_SCANCODE_F5, pc::scan::kF5},       {SDL_SCANCODE_F6, pc::scan::kF6},
    {SDL_SCANCODE_F7, pc::scan::kF7},       {SDL_SCANCODE_F8, pc::scan::kF8},
    {SDL_SCANCODE_F9, pc::scan::kF9},       {SDL_SCANCODE_F10, pc::scan::kF10},
    {SDL_SCANCODE_HOME, pc::scan::kHome},   {SDL_SCANCODE_UP, pc::scan::kUp},
    {SDL_SCANCODE_PAGEUP, pc::scan::kPgUp}, {SDL_SCANCODE_LEFT, pc::scan::kLeft},
    {SDL_SCANCODE_RIGHT, pc::scan::kRight}, {SDL_SCANCODE_END, pc::scan::kEnd},
    {SDL_SCANCODE_DOWN, pc::scan::kDown},   {SDL_SCANCODE_PAGEDOWN, pc::scan::kPgDn},
    {SDL_SCANCODE_INSERT, pc::scan::kIns},  {SDL_SCANCODE_DELETE, pc::scan::kDel},
}};

// These give a single byte with no leading 0, unlike the extended keys.
struct ControlKey {
  SDL_Scancode scancode;
  std::uint8_t byte;
};

// Keys whose character SDL's text input never reports.
constexpr std::array<ControlKey, 5> kControlKeys = {{
    {SDL_SCANCODE_ESCAPE, 0x1B},
    {SDL_SCANCODE_RETURN, 0x0D},
    {SDL_SCANCODE_KP_ENTER, 0x0D},
    {SDL_SCANCODE_BACKSPACE, 0x08},
    {SDL_SCANCODE_TAB, 0x09},
}};

WindowKey Bytes(std::initializer_list<std::uint8_t> bytes) {
  return WindowKey{
      .bytes = std::vector<std::uint8_t>(bytes), .break_request = false, .handled = true};
}

// C0, DEL and C1: keys of their own (Esc, Enter ...) or no key at all, never text.
constexpr bool IsControlCharacter(char32_t code_point) {
  // A0h, the no-break space, is the first code past C1 and passes as text.
  return code_point < 0x20 || (code_point >= 0x7F && code_point < 0xA0);
}

std::optional<int> LetterIndex(SDL_Keycode keycode) {
  // SDL numbers these keycodes as lower-case ASCII with or without Shift, so the range is
  // unbroken: a gives 0, z gives 25.
  if (keycode >= SDLK_a && keycode <= SDLK_z) return static_cast<int>(keycode - SDLK_a);
  return std::nullopt;
}

}  // namespace

WindowKey MapKeyDown(SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t modifiers) {
  const bool control = (modifiers & KMOD_CTRL) != 0;
  const bool left_alt = (modifiers & KMOD_LALT) != 0;
  const bool shift = (modifiers & KMOD_SHIFT) != 0;
  const bool num_lock = (modifiers & KMOD_NUM) != 0;

  if (scancode == SDL_SCANCODE_PAUSE && control)
    return WindowKey{.bytes = {}, .break_request = true, .handled = true};
  // Tested before the letters, where Ctrl+C would otherwise become the plain byte 03h. The keycode
  // is used, so C is wherever the layout puts it.
  if (control && keycode == SDLK_c)
    return WindowKey{.bytes = {}, .break_request = true, .handled = true};

  for (const PadKey& key : kPadKeys) {
    if (key.scancode != scancode) continue;
    // Unequal means exactly one of the two is on. Pad 7 with NumLock alone gives '7'; with NumLock
    // and Shift it gives 0, 47h.
    if (num_lock != shift) return Bytes({key.digit});
    return Bytes({0, key.scan_code});
  }
  for (const ExtendedKey& key : kExtendedKeys) {
    if (key.scancode == scancode) return Bytes({0, key.scan_code});
  }
  for (const ControlKey& key : kControlKeys) {
    if (key.scancode == scancode) return Bytes({key.byte});
  }
  if (const std::optional<int> letter = LetterIndex(keycode)) {
    // Alt is tested before Ctrl, so a letter pressed with both gives its scan code, not a control
    // byte.
    if (left_alt) return Bytes({0, pc::LetterScanCode(static_cast<char>('A' + *letter))});
    // The index starts at 0 and the control bytes at 1: Ctrl+Z is 25 + 1 = 1Ah.
    if (control) return Bytes({static_cast<std::uint8_t>(*letter + 1)});
  }
  // The defaults leave handled false, so the text of this press, if it has any, is let through.
  return WindowKey{};
}

std::vector<std::uint8_t> MapTextInput(std::string_view utf8) {
  std::vector<std::uint8_t> bytes;
  std::size_t position = 0;
  while (position < utf8.size()) {
    const Utf8Character character = DecodeUtf8(utf8.substr(position));
    // A byte that starts no well-formed character is skipped alone.
    position += character.length != 0 ? character.length : 1;
    if (character.length == 0) continue;
    if (IsControlCharacter(character.code_point)) continue;
    // The position has already moved past the character, so its bytes start one length back. They
    // are copied as they came, with no encoding again.
    const std::string_view encoded = utf8.substr(position - character.length, character.length);
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
  }
  return bytes;
}

void WindowKeyReader::KeyDown(const SDL_KeyboardEvent& event, std::vector<std::uint8_t>& keys,
                              bool& break_request) {
  const WindowKey key = MapKeyDown(event.keysym.scancode, event.keysym.sym, event.keysym.mod);
  // Set afresh at each press: F1 brings no text to use up the flag, and the next plain letter must
  // clear it or lose its text.
  swallow_text_ = key.handled;
  keys.insert(keys.end(), key.bytes.begin(), key.bytes.end());
  // Only ever raised here, so a request from an earlier event survives later presses.
  if (key.break_request) break_request = true;
}

void WindowKeyReader::TextInput(std::string_view utf8, std::vector<std::uint8_t>& keys) {
  if (swallow_text_) {
    // One press swallows one text event; the next text without a new press goes through.
    swallow_text_ = false;
    return;
  }
  const std::vector<std::uint8_t> bytes = MapTextInput(utf8);
  keys.insert(keys.end(), bytes.begin(), bytes.end());
}

}  // namespace gav
