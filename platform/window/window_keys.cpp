#include "platform/window/window_keys.h"

#include <array>
#include <optional>

namespace gav {
namespace {

// The upper half of code page 437, the PC's character set, as Unicode.
constexpr std::array<char32_t, 128> kCodePage437Upper = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80h
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88h
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90h
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98h
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0h
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8h
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0h
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8h
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0h
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8h
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0h
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8h
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0h
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8h
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0h
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8h
};

// PC scan codes of the letters, A to Z, for Alt+letter:
//   Q W E R T Y U I O P = 10h..19h, A S D F G H J K L = 1Eh..26h,
//   Z X C V B N M = 2Ch..32h
constexpr std::array<std::uint8_t, 26> kLetterScanCodes = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,  // A..M
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,  // N..Z
};

struct PadKey {
  SDL_Scancode scancode;
  std::uint8_t digit;      // NumLock on
  std::uint8_t scan_code;  // NumLock off
};

//   +-----+-----+-----+
//   | 7   | 8   | 9   |      Home 47h  Up 48h   PgUp 49h
//   +-----+-----+-----+
//   | 4   | 5   | 6   |      Left 4Bh  (5) 4Ch  Right 4Dh
//   +-----+-----+-----+
//   | 1   | 2   | 3   |      End 4Fh   Down 50h PgDn 51h
//   +-----+-----+-----+
//   | 0         | .   |      Ins 52h        Del 53h
//   +-----------+-----+
constexpr std::array<PadKey, 11> kPadKeys = {{
    {SDL_SCANCODE_KP_7, '7', 0x47},
    {SDL_SCANCODE_KP_8, '8', 0x48},
    {SDL_SCANCODE_KP_9, '9', 0x49},
    {SDL_SCANCODE_KP_4, '4', 0x4B},
    {SDL_SCANCODE_KP_5, '5', 0x4C},
    {SDL_SCANCODE_KP_6, '6', 0x4D},
    {SDL_SCANCODE_KP_1, '1', 0x4F},
    {SDL_SCANCODE_KP_2, '2', 0x50},
    {SDL_SCANCODE_KP_3, '3', 0x51},
    {SDL_SCANCODE_KP_0, '0', 0x52},
    {SDL_SCANCODE_KP_PERIOD, '.', 0x53},
}};

struct ExtendedKey {
  SDL_Scancode scancode;
  std::uint8_t scan_code;
};

// The grey keys beside the main block, and the function keys.
constexpr std::array<ExtendedKey, 20> kExtendedKeys = {{
    {SDL_SCANCODE_F1, 0x3B},     {SDL_SCANCODE_F2, 0x3C},     {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E},     {SDL_SCANCODE_F5, 0x3F},     {SDL_SCANCODE_F6, 0x40},
    {SDL_SCANCODE_F7, 0x41},     {SDL_SCANCODE_F8, 0x42},     {SDL_SCANCODE_F9, 0x43},
    {SDL_SCANCODE_F10, 0x44},    {SDL_SCANCODE_HOME, 0x47},   {SDL_SCANCODE_UP, 0x48},
    {SDL_SCANCODE_PAGEUP, 0x49}, {SDL_SCANCODE_LEFT, 0x4B},   {SDL_SCANCODE_RIGHT, 0x4D},
    {SDL_SCANCODE_END, 0x4F},    {SDL_SCANCODE_DOWN, 0x50},   {SDL_SCANCODE_PAGEDOWN, 0x51},
    {SDL_SCANCODE_INSERT, 0x52}, {SDL_SCANCODE_DELETE, 0x53},
}};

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
  return WindowKey{std::vector<std::uint8_t>(bytes), false, true};
}

std::optional<int> LetterIndex(SDL_Keycode keycode) {
  if (keycode >= SDLK_a && keycode <= SDLK_z) return static_cast<int>(keycode - SDLK_a);
  return std::nullopt;
}

}  // namespace

WindowKey MapKeyDown(SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t modifiers) {
  const bool control = (modifiers & KMOD_CTRL) != 0;
  const bool left_alt = (modifiers & KMOD_LALT) != 0;
  const bool shift = (modifiers & KMOD_SHIFT) != 0;
  const bool num_lock = (modifiers & KMOD_NUM) != 0;

  if (scancode == SDL_SCANCODE_PAUSE && control) return WindowKey{{}, true, true};
  if (control && keycode == SDLK_c) return WindowKey{{}, true, true};

  for (const PadKey& key : kPadKeys) {
    if (key.scancode != scancode) continue;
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
    if (left_alt) return Bytes({0, kLetterScanCodes[static_cast<std::size_t>(*letter)]});
    if (control) return Bytes({static_cast<std::uint8_t>(*letter + 1)});
  }
  return WindowKey{};
}

int CodePage437Byte(char32_t character) {
  if (character < 0x80) return static_cast<int>(character);
  for (std::size_t index = 0; index < kCodePage437Upper.size(); ++index) {
    if (kCodePage437Upper[index] == character) return static_cast<int>(0x80 + index);
  }
  return -1;
}

std::vector<std::uint8_t> MapTextInput(std::string_view utf8) {
  std::vector<std::uint8_t> bytes;
  std::size_t position = 0;
  while (position < utf8.size()) {
    const auto lead = static_cast<std::uint8_t>(utf8[position]);
    int length = 0;  // 0: a stray continuation byte or a lead no character has
    char32_t character = 0;
    if (lead < 0x80) {
      length = 1;
      character = lead;
    } else if (lead >= 0xC2 && lead < 0xE0) {
      length = 2;
      character = lead & 0x1F;
    } else if (lead >= 0xE0 && lead < 0xF0) {
      length = 3;
      character = lead & 0x0F;
    } else if (lead >= 0xF0 && lead < 0xF5) {
      length = 4;
      character = lead & 0x07;
    }
    if (length == 0 || position + static_cast<std::size_t>(length) > utf8.size()) {
      ++position;
      continue;
    }
    bool well_formed = true;
    for (int index = 1; index < length; ++index) {
      const auto next = static_cast<std::uint8_t>(utf8[position + static_cast<std::size_t>(index)]);
      if ((next & 0xC0) != 0x80) well_formed = false;
      character = (character << 6) | (next & 0x3F);
    }
    position += well_formed ? static_cast<std::size_t>(length) : 1;
    if (!well_formed) continue;
    // Control characters are keys of their own, never text.
    if (character < 0x20 || character == 0x7F) continue;
    const int byte = CodePage437Byte(character);
    if (byte >= 0) bytes.push_back(static_cast<std::uint8_t>(byte));
  }
  return bytes;
}

void WindowKeyReader::KeyDown(const SDL_KeyboardEvent& event, std::vector<std::uint8_t>& keys,
                              bool& break_request) {
  const WindowKey key = MapKeyDown(event.keysym.scancode, event.keysym.sym, event.keysym.mod);
  swallow_text_ = key.handled;
  keys.insert(keys.end(), key.bytes.begin(), key.bytes.end());
  if (key.break_request) break_request = true;
}

void WindowKeyReader::TextInput(std::string_view utf8, std::vector<std::uint8_t>& keys) {
  if (swallow_text_) {
    swallow_text_ = false;
    return;
  }
  const std::vector<std::uint8_t> bytes = MapTextInput(utf8);
  keys.insert(keys.end(), bytes.begin(), bytes.end());
}

}  // namespace gav
