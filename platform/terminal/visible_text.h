// Console text as the host terminal is sent it: one visible symbol per byte
// that the old text screen showed as a character cell, so no byte of a file
// name, typed line or listing can ever act as a control sequence.
//
//   00h-1Fh, 7Fh  the code page 437 glyph of the byte (01h ☺, 1Bh ←, 7Fh ⌂;
//                 00h is the blank cell it was on screen)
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

namespace gav::visible {

// Glyphs of the control bytes 00h-1Fh, code page 437.
inline constexpr std::array<std::string_view, 32> kControlGlyphs = {
    " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",  // 00h-0Fh
    "►", "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼",  // 10h-1Fh
};
inline constexpr std::string_view kDeleteGlyph = "⌂";  // 7Fh

// Glyphs of the bytes 80h-FFh, code page 437.
inline constexpr std::array<std::string_view, 128> kHighGlyphs = {
    "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å",       // 80h
    "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ",       // 90h
    "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»",       // A0h
    "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐",       // B0h
    "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧",       // C0h
    "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀",       // D0h
    "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩",       // E0h
    "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", "\u00A0",  // F0h
};

// Length of the well-formed UTF-8 sequence of a printable character at the
// start of text, or 0 when its first byte must be shown as a glyph.
inline std::size_t PrintableUtf8Length(std::string_view text) {
  if (text.empty()) return 0;
  const auto byte = [&](std::size_t index) { return static_cast<std::uint8_t>(text[index]); };
  const std::uint8_t lead = byte(0);
  std::size_t length = 0;
  std::uint32_t code_point = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code_point = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code_point = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code_point = lead & 0x07u;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t index = 1; index < length; ++index) {
    if ((byte(index) & 0xC0u) != 0x80u) return 0;
    code_point = (code_point << 6) | (byte(index) & 0x3Fu);
  }
  constexpr std::uint32_t kShortest[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (code_point < kShortest[length]) return 0;                // overlong
  if (code_point >= 0xD800 && code_point <= 0xDFFF) return 0;  // surrogate
  if (code_point > 0x10FFFF) return 0;
  if (code_point >= 0x80 && code_point <= 0x9F) return 0;  // C1 control
  return length;
}

// Calls cell(bytes) once for each character cell the text fills, with the
// UTF-8 bytes to send for it.
template <typename Cell>
void ForEachCell(std::string_view text, Cell cell) {
  std::size_t at = 0;
  while (at < text.size()) {
    const auto byte = static_cast<std::uint8_t>(text[at]);
    if (byte < 0x20) {
      cell(kControlGlyphs[byte]);
      ++at;
    } else if (byte < 0x7F) {
      cell(text.substr(at, 1));
      ++at;
    } else if (byte == 0x7F) {
      cell(kDeleteGlyph);
      ++at;
    } else if (const std::size_t length = PrintableUtf8Length(text.substr(at)); length != 0) {
      cell(text.substr(at, length));
      at += length;
    } else {
      cell(kHighGlyphs[byte - 0x80]);
      ++at;
    }
  }
}

}  // namespace gav::visible
