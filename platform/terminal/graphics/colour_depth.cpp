/*
 * Settles how many colours to draw with. ColourFactsFor gathers the forced depth, the
 * environment's values and terminfo's count, and ChooseColours turns those facts into a depth.
 * ColourFactsFor leaves the two answered flags false, so they have to be set from the terminal's
 * replies before ChooseColours runs if they are to count. TerminfoColours goes through the folders
 * and hands each file to ColoursInEntry, which keeps a file it cannot read as an entry (nullopt)
 * apart from an entry without colours (-1).
 */
#include "platform/terminal/graphics/colour_depth.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

namespace gav {
namespace {

constexpr int kTrueColours = 1 << 24;

// The compiled terminfo file, as ncurses writes it:
//
//   6 little-endian 16-bit words: magic, names size, booleans, numbers,
//                                 strings, string table size
//   names, then one byte a boolean, then a padding byte to an even offset,
//   then the numbers: 16-bit (magic 0432) or 32-bit (magic 01036), -1 absent
constexpr int kLegacyMagic = 0432;
constexpr int kWideMagic = 01036;
constexpr int kColorsNumber = 13;
constexpr std::size_t kLargestEntry = 1 << 16;

// The result is signed, so the bytes FF FF give -1, the mark of an absent number. The caller must
// make sure that at + 1 lies inside bytes.
int Word(const std::string& bytes, std::size_t at) {
  return static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                   static_cast<std::uint8_t>(bytes[at + 1]) << 8);
}

std::optional<int> ColoursInEntry(const std::string& bytes) {
  if (bytes.size() < 12) return std::nullopt;
  const int magic = Word(bytes, 0);
  if (magic != kLegacyMagic && magic != kWideMagic) return std::nullopt;
  const int names = Word(bytes, 2);
  const int booleans = Word(bytes, 4);
  const int numbers = Word(bytes, 6);
  // A negative size would turn into a huge offset in the casts to size_t below.
  if (names < 0 || booleans < 0 || numbers < 0) return std::nullopt;
  // The index counts from 0, so an entry needs at least 14 numbers to hold this one; a shorter
  // table is still a valid entry, only without colours.
  if (numbers <= kColorsNumber) return -1;
  // With 20 bytes of names and 37 booleans the numbers would start at 69, padded to 70; in the
  // 16-bit format the colours then lie at 70 + 2 * 13 = 96.
  std::size_t at = 12 + static_cast<std::size_t>(names) + static_cast<std::size_t>(booleans);
  if (at % 2 != 0) ++at;
  const std::size_t width = magic == kWideMagic ? 4 : 2;
  at += width * kColorsNumber;
  if (at + width > bytes.size()) return std::nullopt;
  if (width == 2) return Word(bytes, at) < 0 ? -1 : Word(bytes, at);
  const auto value = static_cast<std::int32_t>(
      static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at])) |
      static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 1])) << 8 |
      static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 2])) << 16 |
      static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 3])) << 24);
  return value < 0 ? -1 : value;
}

std::optional<std::string> ReadSmallFile(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  std::string bytes(kLargestEntry, '\0');
  // A longer file is cut at 65536 bytes and a failed read leaves a short or empty string;
  // ColoursInEntry checks the length before it reads either.
  const std::size_t count = std::fread(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  bytes.resize(count);
  return bytes;
}

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

}  // namespace

TerminalColors ChooseColours(const ColourFacts& facts) {
  if (facts.forced) return *facts.forced;
  if (facts.colorterm == "truecolor" || facts.colorterm == "24bit") {
    return TerminalColors::kTrueColor;
  }
  // Returning here puts the console ahead of terminfo and of both answered flags, so no reply
  // raises it above 16.
  if (facts.term == "linux") return TerminalColors::kColors16;
  TerminalColors colours = TerminalColors::kColors16;
  if (facts.terminfo_colours) {
    // An entry without colours arrives as -1 and falls through to monochrome; a count of 88 gives
    // 16 colours.
    const int count = *facts.terminfo_colours;
    colours = count >= kTrueColours ? TerminalColors::kTrueColor
              : count >= 256        ? TerminalColors::kColors256
              : count >= 8          ? TerminalColors::kColors16
                                    : TerminalColors::kMonochrome;
  } else if (Contains(facts.term, "256color")) {
    colours = TerminalColors::kColors256;
  } else if (Contains(facts.term, "direct")) {
    colours = TerminalColors::kTrueColor;
  } else if (facts.term.empty() || facts.term == "dumb") {
    colours = TerminalColors::kMonochrome;
  }
  // Replies only raise the reading: an entry with 8 colours gives kColors16, which a palette
  // answer lifts to kColors256, while truecolor stays as it is.
  if (colours == TerminalColors::kMonochrome && facts.ansi_colour_answered) {
    colours = TerminalColors::kColors16;
  }
  if ((colours == TerminalColors::kMonochrome || colours == TerminalColors::kColors16) &&
      facts.palette_256_answered) {
    colours = TerminalColors::kColors256;
  }
  return colours;
}

bool PaletteEntry255Answered(const std::vector<std::string>& replies) {
  constexpr std::string_view kAnswer = "\033]4;255;";
  for (const std::string& reply : replies) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    if (reply.rfind(kAnswer, 0) != 0) continue;
    const std::string_view colour = std::string_view(reply).substr(kAnswer.size());
    // A colour, not the question echoed back or an empty answer.
    if (colour.rfind("rgb:", 0) == 0 || colour.rfind("#", 0) == 0) return true;
  }
  return false;
}

std::optional<int> TerminfoColours(const std::string& term,
                                   const std::vector<std::string>& folders) {
  // A name that could climb out of the folder names no entry.
  if (term.empty() || Contains(term, "/") || term == "." || term == "..") return std::nullopt;
  char hex[3];
  // The cast keeps a byte above 127 from being sign-extended into more than two digits; x becomes
  // 78.
  std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(term[0]));
  for (const std::string& folder : folders) {
    for (const std::string& letter : {std::string(1, term[0]), std::string(hex)}) {
      const auto bytes = ReadSmallFile(folder + "/" + letter + "/" + term);
      if (!bytes) continue;
      // An unusable file lets the search go on, but -1 is a value and ends it.
      if (const auto colours = ColoursInEntry(*bytes)) return colours;
    }
  }
  return std::nullopt;
}

ColourFacts ColourFactsFor(const TerminalEnvironment& environment,
                           std::optional<TerminalColors> forced) {
  ColourFacts facts;
  facts.forced = forced;
  facts.colorterm = environment.colorterm;
  // Known even when the depth is forced: the Linux console's fonts and
  // backgrounds still count.
  facts.term = environment.term;
  if (!forced) facts.terminfo_colours = TerminfoColours(facts.term, environment.terminfo_folders);
  return facts;
}

}  // namespace gav
