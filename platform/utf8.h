// UTF-8 as Linux names and typed text carry it: the one decoder, with one
// rule set, and its encoder. A character is well-formed when its lead byte starts a sequence
// of the right length, every continuation byte is 10xxxxxx, it is written in
// its shortest form, and it is a Unicode scalar value (no surrogate, nothing
// past U+10FFFF).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace gav {

struct Utf8Character {
  char32_t code_point = 0;
  std::size_t length = 0;  // bytes taken; 0 when the text starts with no well-formed character
};

// Bytes in the character a lead byte starts; 0 for a byte no character starts with.
inline constexpr std::size_t Utf8SequenceLength(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

inline constexpr Utf8Character DecodeUtf8(std::string_view text) {
  if (text.empty()) return {};
  const auto byte = [&](std::size_t index) { return static_cast<std::uint8_t>(text[index]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return {lead, 1};
  const std::size_t length = Utf8SequenceLength(lead);
  if (length == 0) return {};
  char32_t code_point = lead & (0x7Fu >> length);
  if (text.size() < length) return {};
  for (std::size_t index = 1; index < length; ++index) {
    if ((byte(index) & 0xC0u) != 0x80u) return {};
    code_point = (code_point << 6) | (byte(index) & 0x3Fu);
  }
  constexpr char32_t kShortest[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (code_point < kShortest[length]) return {};                // overlong
  if (code_point >= 0xD800 && code_point <= 0xDFFF) return {};  // surrogate
  if (code_point > 0x10FFFF) return {};
  return {code_point, length};
}

// True when text is the start of a well-formed character that lacks its
// last bytes: a typed character whose other bytes are still on their way.
inline constexpr bool IsUtf8Prefix(std::string_view text) {
  if (text.empty()) return false;
  const auto byte = [&](std::size_t index) { return static_cast<std::uint8_t>(text[index]); };
  const std::uint8_t lead = byte(0);
  const std::size_t length = Utf8SequenceLength(lead);
  if (length < 2) return false;
  if (text.size() >= length) return false;
  for (std::size_t index = 1; index < text.size(); ++index) {
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    // The second byte is narrower where the shortest form, the surrogates
    // or the end of Unicode would otherwise be passed.
    if (index == 1 && lead == 0xE0) low = 0xA0;
    if (index == 1 && lead == 0xED) high = 0x9F;
    if (index == 1 && lead == 0xF0) low = 0x90;
    if (index == 1 && lead == 0xF4) high = 0x8F;
    if (byte(index) < low || byte(index) > high) return false;
  }
  return true;
}

static_assert(IsUtf8Prefix("\xE7\x94") && IsUtf8Prefix("\xC3") && !IsUtf8Prefix("\xC3\xA9"));
static_assert(!IsUtf8Prefix("\xE0\x80") && !IsUtf8Prefix("\xED\xA0") && !IsUtf8Prefix("\x9C"));

// A character's UTF-8 bytes.
struct Utf8Bytes {
  std::array<char, 4> bytes{};
  std::size_t length = 0;
  constexpr std::string_view View() const { return {bytes.data(), length}; }
};

inline constexpr Utf8Bytes EncodeUtf8(char32_t code_point) {
  Utf8Bytes encoded;
  const auto put = [&](std::uint32_t value) {
    encoded.bytes[encoded.length++] = static_cast<char>(value);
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
  return encoded;
}

static_assert(DecodeUtf8("\xC3\xA9").code_point == 0xE9 && DecodeUtf8("\xC3\xA9").length == 2);
static_assert(DecodeUtf8("\xC0\xAF").length == 0, "overlong");
static_assert(DecodeUtf8("\xED\xA0\x80").length == 0, "surrogate");
static_assert(DecodeUtf8("\xE2\x82").length == 0, "cut short");

}  // namespace gav
