// The viewing-key loop: keys read one at a time while a picture is shown.
//
// Every key code is one byte: a character's byte, or for an extended key
// (0 then its scan code) the scan code, so F1 and ";" are the same key.
// A code in kViewingKeys acts; any other code ends the viewing with Key = FFh.
// The loop presents the page each time it comes to its wait for a key, and
// reads exactly one key per turn: whatever is typed after the ending key
// stays in the type-ahead for the next reader.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/devices.h"
#include "platform/pc/scan_codes.h"
#include "shell/globals.h"

namespace gav {

// The nine window origins, in the help text's words. x steps by 30 columns
// and y by 29 rows; a corner window of 180 x 174 reaches exactly to that
// corner of the 240 x 232 full-screen area.
//
//        x:  0       30       60
//   y:  0    Up-left  Up       Up-right
//       29   left     Center   right
//       58   Down-left Down    Down-right
struct WindowPosition {
  std::int16_t x;
  std::int16_t y;
};

enum WindowPositionIndex : std::uint8_t {
  kUpLeft,
  kUp,
  kUpRight,
  kLeft,
  kCenter,
  kRight,
  kDownLeft,
  kDown,
  kDownRight,
};

// clang-format off
inline constexpr std::array<WindowPosition, 9> WindowPositions = {{
    {0, 0},  {30, 0},  {60, 0},   // Up-left, Up, Up-right
    {0, 29}, {30, 29}, {60, 29},  // left, Center, right
    {0, 58}, {30, 58}, {60, 58},  // Down-left, Down, Down-right
}};
// clang-format on

enum class ViewingAction : std::uint8_t {
  kWindow,      // ShowWindow at WindowPositions[argument]
  kHardCopy,    // hard copy in mode `argument`, or the alert
  kFullScreen,  // clear the graphics screen, then ShowFull
};

// One row: up to three codes that act alike.
struct ViewingKey {
  std::array<std::uint8_t, 3> codes;
  std::size_t code_count;
  ViewingAction action;
  std::uint8_t argument;
};

// The dispatch table, in the order the codes are tested. The extended keys
// of the numeric pad (NumLock off) and its digits (NumLock on) share a row;
// upper-case letters and ";<=" are the characters of the same codes.
inline constexpr std::array<ViewingKey, 13> kViewingKeys = {{
    {{pc::scan::kHome, '7'}, 2, ViewingAction::kWindow, kUpLeft},      // Home G 7
    {{pc::scan::kPgUp, '9'}, 2, ViewingAction::kWindow, kUpRight},     // PgUp I 9
    {{pc::scan::kEnd, '1'}, 2, ViewingAction::kWindow, kDownLeft},     // End O 1
    {{pc::scan::kPgDn, '3'}, 2, ViewingAction::kWindow, kDownRight},   // PgDn Q 3
    {{pc::scan::kIns, '0', '5'}, 3, ViewingAction::kWindow, kCenter},  // Ins R 0 5
    {{pc::scan::kUp, '8'}, 2, ViewingAction::kWindow, kUp},            // Up H 8
    {{pc::scan::kLeft, '4'}, 2, ViewingAction::kWindow, kLeft},        // Left K 4
    {{pc::scan::kRight, '6'}, 2, ViewingAction::kWindow, kRight},      // Right M 6
    {{pc::scan::kDown, '2'}, 2, ViewingAction::kWindow, kDown},        // Down P 2
    {{pc::scan::kF1}, 1, ViewingAction::kHardCopy, 1},                 // F1 ;
    {{pc::scan::kF2}, 1, ViewingAction::kHardCopy, 2},                 // F2 <
    {{pc::scan::kF3}, 1, ViewingAction::kHardCopy, 3},                 // F3 =
    {{pc::scan::kDel, '.'}, 2, ViewingAction::kFullScreen, 0},         // Del S .
}};

inline constexpr std::uint8_t kViewingEnded = 0xFF;

// The row of a code, or nothing for a code that ends the viewing.
std::optional<ViewingKey> FindViewingKey(std::uint8_t code);

// Runs one viewing: KeyCount from 0, one more per key (the ending key too,
// wrapping as a 16-bit counter), until a key outside the table. Graphics
// mode stays as it was. Globals::Pic must hold the picture.
void RunViewingKeys(Globals& globals, Devices devices);

}  // namespace gav
