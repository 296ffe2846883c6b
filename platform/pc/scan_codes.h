// The PC keyboard's scan codes: what the keyboard BIOS reports, after a 0
// byte, for a key that has no character of its own.
//
//   F1 .. F10   3Bh .. 44h
//   +------+------+------+
//   | Home | Up   | PgUp |     47h  48h  49h
//   | Left | 5    | Right|     4Bh  4Ch  4Dh
//   | End  | Down | PgDn |     4Fh  50h  51h
//   | Ins         | Del  |     52h       53h
//   +-------------+------+
//   Alt+letter: the letter key's scan code, by rows of the keyboard
//     Q W E R T Y U I O P   10h .. 19h
//      A S D F G H J K L    1Eh .. 26h
//       Z X C V B N M       2Ch .. 32h
//
// Every back end that turns host keys into key bytes, and every tool that
// names them, takes the codes from here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace gav::pc {

namespace scan {
// Ctrl-2 and Shift+Tab have codes too, though no tool names them.
inline constexpr std::uint8_t kCtrl2 = 0x03;
inline constexpr std::uint8_t kShiftTab = 0x0F;
inline constexpr std::uint8_t kF1 = 0x3B;
inline constexpr std::uint8_t kF2 = 0x3C;
inline constexpr std::uint8_t kF3 = 0x3D;
inline constexpr std::uint8_t kF4 = 0x3E;
inline constexpr std::uint8_t kF5 = 0x3F;
inline constexpr std::uint8_t kF6 = 0x40;
inline constexpr std::uint8_t kF7 = 0x41;
inline constexpr std::uint8_t kF8 = 0x42;
inline constexpr std::uint8_t kF9 = 0x43;
inline constexpr std::uint8_t kF10 = 0x44;
inline constexpr std::uint8_t kHome = 0x47;
inline constexpr std::uint8_t kUp = 0x48;
inline constexpr std::uint8_t kPgUp = 0x49;
inline constexpr std::uint8_t kLeft = 0x4B;
inline constexpr std::uint8_t kPad5 = 0x4C;
inline constexpr std::uint8_t kRight = 0x4D;
inline constexpr std::uint8_t kEnd = 0x4F;
inline constexpr std::uint8_t kDown = 0x50;
inline constexpr std::uint8_t kPgDn = 0x51;
inline constexpr std::uint8_t kIns = 0x52;
inline constexpr std::uint8_t kDel = 0x53;
}  // namespace scan

// One extended key: its code, its name, and for a letter key the letter.
struct ScanCodeRow {
  std::uint8_t code;
  std::string_view name;
  char letter;  // 'A'..'Z', or 0 for a key that is no letter
};

inline constexpr std::array<ScanCodeRow, 47> kScanCodes = {{
    {0x10, "Alt+Q", 'Q'},     {0x11, "Alt+W", 'W'},      {0x12, "Alt+E", 'E'},
    {0x13, "Alt+R", 'R'},     {0x14, "Alt+T", 'T'},      {0x15, "Alt+Y", 'Y'},
    {0x16, "Alt+U", 'U'},     {0x17, "Alt+I", 'I'},      {0x18, "Alt+O", 'O'},
    {0x19, "Alt+P", 'P'},     {0x1E, "Alt+A", 'A'},      {0x1F, "Alt+S", 'S'},
    {0x20, "Alt+D", 'D'},     {0x21, "Alt+F", 'F'},      {0x22, "Alt+G", 'G'},
    {0x23, "Alt+H", 'H'},     {0x24, "Alt+J", 'J'},      {0x25, "Alt+K", 'K'},
    {0x26, "Alt+L", 'L'},     {0x2C, "Alt+Z", 'Z'},      {0x2D, "Alt+X", 'X'},
    {0x2E, "Alt+C", 'C'},     {0x2F, "Alt+V", 'V'},      {0x30, "Alt+B", 'B'},
    {0x31, "Alt+N", 'N'},     {0x32, "Alt+M", 'M'},      {scan::kF1, "F1", 0},
    {scan::kF2, "F2", 0},     {scan::kF3, "F3", 0},      {scan::kF4, "F4", 0},
    {scan::kF5, "F5", 0},     {scan::kF6, "F6", 0},      {scan::kF7, "F7", 0},
    {scan::kF8, "F8", 0},     {scan::kF9, "F9", 0},      {scan::kF10, "F10", 0},
    {scan::kHome, "Home", 0}, {scan::kUp, "Up", 0},      {scan::kPgUp, "PgUp", 0},
    {scan::kLeft, "Left", 0}, {scan::kPad5, "pad 5", 0}, {scan::kRight, "Right", 0},
    {scan::kEnd, "End", 0},   {scan::kDown, "Down", 0},  {scan::kPgDn, "PgDn", 0},
    {scan::kIns, "Ins", 0},   {scan::kDel, "Del", 0},
}};

// The row of a scan code, or null for a code no key here gives.
inline constexpr const ScanCodeRow* FindScanCode(std::uint8_t code) {
  for (const ScanCodeRow& row : kScanCodes) {
    if (row.code == code) return &row;
  }
  return nullptr;
}

// The scan code of a letter key ('A'..'Z'), for Alt+letter.
inline constexpr std::uint8_t LetterScanCode(char letter) {
  for (const ScanCodeRow& row : kScanCodes) {
    if (row.letter == letter) return row.code;
  }
  return 0;
}

namespace detail {
inline constexpr bool EveryLetterOnceAndCodesUnique() {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    int count = 0;
    for (const ScanCodeRow& row : kScanCodes) count += row.letter == letter ? 1 : 0;
    if (count != 1) return false;
  }
  for (std::size_t i = 0; i < kScanCodes.size(); ++i) {
    for (std::size_t j = i + 1; j < kScanCodes.size(); ++j) {
      if (kScanCodes[i].code == kScanCodes[j].code) return false;
    }
  }
  return true;
}
}  // namespace detail
static_assert(detail::EveryLetterOnceAndCodesUnique(), "26 letters, no code twice");
static_assert(LetterScanCode('Q') == 0x10 && LetterScanCode('A') == 0x1E &&
              LetterScanCode('Z') == 0x2C && LetterScanCode('M') == 0x32);

}  // namespace gav::pc
