// Writes the text screen's glyph table (text_font.h) as C++ from PSF console
// fonts of one face: make_text_font OUTPUT.cpp FONT.psf[.gz]...
//
// Each code page 437 byte takes the glyph of its character from the first
// font, in the order given, that draws the character with a glyph of its own.
// Console fonts stand one glyph in for several characters they lack (an
// arrow for a triangle, a single line for a double one); a glyph that the
// font maps to another character of the page too is such a stand-in and is
// passed over. A font of 16 lines gives its first 14 rows, when the two rows
// cut are blank. The pointers 10h and 11h (U+25BA, U+25C4) are the triangles
// U+25B6 and U+25C0 in fonts that map them only so. The 14-line VGA fonts
// map U+207F (superscript n, FCh) to a glyph that draws a copyright sign, so
// that character is taken from a 16-line font. A byte without a glyph fails
// the build.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/pc/code_page_437.h"
#include "platform/utf8.h"

namespace {

struct Font {
  int height = 0;
  std::vector<std::uint8_t> glyphs;    // height bytes a glyph (8 dots wide)
  std::map<char32_t, int> characters;  // the first glyph of each character
};

std::optional<std::vector<std::uint8_t>> ReadAll(const char* path) {
  gzFile file = gzopen(path, "rb");  // reads a plain file as it is
  if (file == nullptr) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[65536];
  int count = 0;
  while ((count = gzread(file, buffer, sizeof buffer)) > 0)
    bytes.insert(bytes.end(), buffer, buffer + count);
  const bool failed = count < 0;
  gzclose(file);
  if (failed) return std::nullopt;
  return bytes;
}

std::uint32_t Le32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// PSF version 1 (36h 04h) and 2 (72h B5h 4Ah 86h), 8 dots wide, with a
// Unicode table. Sequences (several code points for one glyph) are skipped.
std::optional<Font> ParsePsf(const std::vector<std::uint8_t>& bytes, std::string& error) {
  Font font;
  std::size_t glyph_count = 0;
  std::size_t table = 0;
  bool version2 = false;
  if (bytes.size() >= 4 && bytes[0] == 0x36 && bytes[1] == 0x04) {
    if ((bytes[2] & 0x02) == 0) return error = "no Unicode table", std::nullopt;
    glyph_count = (bytes[2] & 0x01) != 0 ? 512 : 256;
    font.height = bytes[3];
    table = 4 + glyph_count * static_cast<std::size_t>(font.height);
    font.glyphs.assign(bytes.begin() + 4,
                       bytes.begin() + static_cast<std::ptrdiff_t>(std::min(table, bytes.size())));
  } else if (bytes.size() >= 32 && Le32(bytes, 0) == 0x864AB572u) {
    version2 = true;
    const std::uint32_t header = Le32(bytes, 8);
    if ((Le32(bytes, 12) & 1) == 0) return error = "no Unicode table", std::nullopt;
    glyph_count = Le32(bytes, 16);
    const std::uint32_t glyph_bytes = Le32(bytes, 20);
    font.height = static_cast<int>(Le32(bytes, 24));
    if (Le32(bytes, 28) != 8 || glyph_bytes != static_cast<std::uint32_t>(font.height)) {
      return error = "not 8 dots wide", std::nullopt;
    }
    table = header + glyph_count * glyph_bytes;
    if (header > bytes.size()) return error = "cut short", std::nullopt;
    font.glyphs.assign(bytes.begin() + header,
                       bytes.begin() + static_cast<std::ptrdiff_t>(std::min(table, bytes.size())));
  } else {
    return error = "not a PSF font", std::nullopt;
  }
  if (font.glyphs.size() != glyph_count * static_cast<std::size_t>(font.height)) {
    return error = "cut short", std::nullopt;
  }
  std::size_t at = table;
  for (std::size_t glyph = 0; glyph < glyph_count && at < bytes.size();) {
    if (!version2) {
      if (at + 1 >= bytes.size()) break;
      const char32_t value = bytes[at] | bytes[at + 1] << 8;
      at += 2;
      if (value == 0xFFFF) {
        ++glyph;
      } else if (value == 0xFFFE) {
        while (at + 1 < bytes.size() && (bytes[at] | bytes[at + 1] << 8) != 0xFFFF) at += 2;
      } else {
        font.characters.emplace(value, static_cast<int>(glyph));
      }
    } else {
      if (bytes[at] == 0xFF) {
        ++glyph;
        ++at;
      } else if (bytes[at] == 0xFE) {
        while (at < bytes.size() && bytes[at] != 0xFF) ++at;
      } else {
        const std::string_view rest(reinterpret_cast<const char*>(bytes.data()) + at,
                                    bytes.size() - at);
        const gav::Utf8Character character = gav::DecodeUtf8(rest);
        if (character.length == 0) return error = "a broken Unicode table", std::nullopt;
        font.characters.emplace(character.code_point, static_cast<int>(glyph));
        at += character.length;
      }
    }
  }
  return font;
}

std::optional<Font> LoadFont(const char* path) {
  const auto bytes = ReadAll(path);
  std::string error = "cannot be read";
  std::optional<Font> font = bytes ? ParsePsf(*bytes, error) : std::nullopt;
  if (!font) std::fprintf(stderr, "make_text_font: %s: %s\n", path, error.c_str());
  return font;
}

bool Blank(char32_t character) {
  return character == 0x20 || character == 0xA0;
}

// True when the glyph of `character` is drawn for another character of the page too.
bool StandIn(const Font& font, int glyph, char32_t character) {
  if (Blank(character)) return false;
  for (const char32_t other : gav::pc::kCodePage437) {
    if (other == character || Blank(other)) continue;
    const auto found = font.characters.find(other);
    if (found != font.characters.end() && found->second == glyph) return true;
  }
  return false;
}

// The 14 rows of `character` in `font`, when it has a glyph of its own for it.
std::optional<std::vector<std::uint8_t>> Rows(const Font& font, char32_t character) {
  constexpr char32_t kMisdrawnIn14Lines = 0x207F;
  if (font.height == 14 && character == kMisdrawnIn14Lines) return std::nullopt;
  const auto found = font.characters.find(character);
  if (found == font.characters.end() || StandIn(font, found->second, character))
    return std::nullopt;
  const auto first = font.glyphs.begin() + static_cast<std::ptrdiff_t>(found->second) * font.height;
  std::vector<std::uint8_t> rows(first, first + font.height);
  for (std::size_t cut = 14; cut < rows.size(); ++cut) {
    if (rows[cut] != 0) return std::nullopt;
  }
  rows.resize(14);
  return rows;
}

char32_t Alternate(char32_t character) {
  if (character == 0x25BA) return 0x25B6;
  if (character == 0x25C4) return 0x25C0;
  return character;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: make_text_font OUTPUT.cpp FONT.psf[.gz]...\n", stderr);
    return 2;
  }
  std::vector<Font> fonts;
  for (int argument = 2; argument < argc; ++argument) {
    std::optional<Font> font = LoadFont(argv[argument]);
    if (!font) return 1;
    if (font->height != 14 && font->height != 16) {
      std::fprintf(stderr, "make_text_font: %s: not 14 or 16 lines high\n", argv[argument]);
      return 1;
    }
    fonts.push_back(std::move(*font));
  }
  std::string out =
      "// Made by tools/make_text_font.cpp at build time; not to be edited.\n"
      "#include \"platform/text_mode/text_font.h\"\n\nnamespace gav {\n\n"
      "const std::array<GlyphRows, 256> kTextFont = {{\n";
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t character = gav::pc::kCodePage437[static_cast<std::size_t>(byte)];
    std::optional<std::vector<std::uint8_t>> rows;
    for (const Font& font : fonts) {
      for (const char32_t wanted : {character, Alternate(character)}) {
        if (!rows) rows = Rows(font, wanted);
      }
    }
    if (!rows) {
      std::fprintf(stderr, "make_text_font: no glyph for %02Xh (U+%04X)\n", byte,
                   static_cast<unsigned>(character));
      return 1;
    }
    char line[160];
    int length = std::snprintf(line, sizeof line, "    {{");
    for (std::size_t row = 0; row < rows->size(); ++row) {
      length += std::snprintf(line + length, sizeof line - static_cast<std::size_t>(length),
                              "%s0x%02X", row == 0 ? "" : ", ", (*rows)[row]);
    }
    std::snprintf(line + length, sizeof line - static_cast<std::size_t>(length), "}},  // %02Xh\n",
                  byte);
    out += line;
  }
  out += "}};\n\n}  // namespace gav\n";
  FILE* file = std::fopen(argv[1], "wb");
  if (file == nullptr || std::fwrite(out.data(), 1, out.size(), file) != out.size() ||
      std::fclose(file) != 0) {
    std::fprintf(stderr, "make_text_font: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
