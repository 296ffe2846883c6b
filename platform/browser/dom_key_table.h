// The keys of the web page that give bytes other than their character, by
// the DOM's KeyboardEvent.key: the extended keys (0, then the PC scan code of
// platform/pc/scan_codes.h) and the keys with a control code.
//
// The numeric pad with NumLock off is named by the key it stands for (its 7
// "Home", its 5 "Clear"), so it shares the grey keys' rows; with NumLock on
// it gives its digits as characters and needs no row. DomKeyboard hands this
// table to the page's key script (dom_keys.js) at each run's start, so the
// codes are written here only.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/pc/scan_codes.h"

namespace gav {

struct DomExtendedKey {
  std::string_view key;  // KeyboardEvent.key
  std::uint8_t scan_code;
};

inline constexpr std::array<DomExtendedKey, 21> kDomExtendedKeys = {{
    {"Home", pc::scan::kHome},     {"ArrowUp", pc::scan::kUp},
    {"PageUp", pc::scan::kPgUp},   {"ArrowLeft", pc::scan::kLeft},
    {"Clear", pc::scan::kPad5},    {"ArrowRight", pc::scan::kRight},
    {"End", pc::scan::kEnd},       {"ArrowDown", pc::scan::kDown},
    {"PageDown", pc::scan::kPgDn}, {"Insert", pc::scan::kIns},
    {"Delete", pc::scan::kDel},    {"F1", pc::scan::kF1},
    {"F2", pc::scan::kF2},         {"F3", pc::scan::kF3},
    {"F4", pc::scan::kF4},         {"F5", pc::scan::kF5},
    {"F6", pc::scan::kF6},         {"F7", pc::scan::kF7},
    {"F8", pc::scan::kF8},         {"F9", pc::scan::kF9},
    {"F10", pc::scan::kF10},
}};

struct DomControlKey {
  std::string_view key;  // KeyboardEvent.key
  std::uint8_t byte;
};

inline constexpr std::array<DomControlKey, 4> kDomControlKeys = {{
    {"Enter", 0x0D},
    {"Backspace", 0x08},
    {"Tab", 0x09},
    {"Escape", 0x1B},
}};

}  // namespace gav
