// Console text as a host terminal is sent it: one visible symbol per byte
// that the text screen shows as a character cell, so no byte of a file name,
// typed line or listing can ever act as a control sequence.
//
//   00h-1Fh, 7Fh  the code page 437 glyph of the byte (01h ☺, 1Bh ←, 7Fh ⌂;
//                 00h is a blank cell)
//   20h-7Eh       the character itself
//   80h-FFh       a well-formed UTF-8 sequence of a printable character passes
//                 as one cell (Linux names are UTF-8); any other such byte is
//                 its code page 437 glyph, one cell each. C1 controls (U+0080
//                 to U+009F) are not printable: their bytes become glyphs.
//
// Header-only so that every console back end shares it without a link.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/pc/code_page_437.h"
#include "platform/utf8.h"

namespace gav::visible {

// A glyph's UTF-8 bytes.
struct Glyph {
  std::array<char, 4> bytes{};
  std::size_t length = 0;
  constexpr std::string_view View() const { return {bytes.data(), length}; }
};

inline constexpr Glyph EncodeUtf8(char32_t code_point) {
  Glyph glyph;
  const auto put = [&](std::uint32_t value) {
    glyph.bytes[glyph.length++] = static_cast<char>(value);
  };
  if (code_point < 0x80) {
    put(code_point);
  } else if (code_point < 0x800) {
    put(0xC0 | (code_point >> 6));
    put(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    put(0xE0 | (code_point >> 12));
    put(0x80 | ((code_point >> 6) & 0x3F));
    put(0x80 | (code_point & 0x3F));
  } else {
    put(0xF0 | (code_point >> 18));
    put(0x80 | ((code_point >> 12) & 0x3F));
    put(0x80 | ((code_point >> 6) & 0x3F));
    put(0x80 | (code_point & 0x3F));
  }
  return glyph;
}

// Every byte's code page 437 glyph as UTF-8.
inline constexpr std::array<Glyph, 256> kGlyphs = [] {
  std::array<Glyph, 256> glyphs{};
  for (std::size_t byte = 0; byte < glyphs.size(); ++byte) {
    glyphs[byte] = EncodeUtf8(pc::kCodePage437[byte]);
  }
  return glyphs;
}();

static_assert(kGlyphs[0x00].View() == " " && kGlyphs[0x01].View() == "☺" &&
              kGlyphs[0x7F].View() == "⌂" && kGlyphs[0xB0].View() == "░" &&
              kGlyphs[0xFF].View() == "\u00A0");

// Length of the well-formed UTF-8 sequence of a printable character at the
// start of text, or 0 when its first byte must be shown as a glyph.
inline constexpr std::size_t PrintableUtf8Length(std::string_view text) {
  const Utf8Character character = DecodeUtf8(text);
  if (character.length < 2) return 0;
  if (character.code_point <= 0x9F) return 0;  // C1 control
  return character.length;
}

// Splits the text into its character cells: byte_cell(byte) for a cell that
// shows one byte as its code page 437 glyph (ASCII included), and
// character_cell(bytes) for one printable UTF-8 character of two bytes or more.
template <typename ByteCell, typename CharacterCell>
void SplitCells(std::string_view text, ByteCell byte_cell, CharacterCell character_cell) {
  std::size_t at = 0;
  while (at < text.size()) {
    const auto byte = static_cast<std::uint8_t>(text[at]);
    if (const std::size_t length = byte >= 0x80 ? PrintableUtf8Length(text.substr(at)) : 0;
        length != 0) {
      character_cell(text.substr(at, length));
      at += length;
    } else {
      byte_cell(byte);
      ++at;
    }
  }
}

// Calls cell(bytes) once for each character cell the text fills, with the
// UTF-8 bytes to send for it.
template <typename Cell>
void ForEachCell(std::string_view text, Cell cell) {
  SplitCells(
      text, [&](std::uint8_t byte) { cell(kGlyphs[byte].View()); },
      [&](std::string_view character) { cell(character); });
}

}  // namespace gav::visible
