// Console text: every byte a visible symbol, the 80-column wrap, the line
// ends. The headless console is read back through a pipe; the terminal
// console's own bytes are checked on a real pty in terminal_pty_test.cpp.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/headless/headless_console.h"
#include "platform/pc/visible_text.h"
#include "tests/support/pty_session.h"

namespace gav {
namespace {

// Joins the cells in the order they are handed over. The result is UTF-8 and can be longer than
// the input: the single byte 0x01 comes back as the three bytes of a smiley.
std::string Visible(std::string_view text) {
  std::string out;
  visible::ForEachCell(text, [&](std::string_view cell) { out += cell; });
  return out;
}

int Cells(std::string_view text) {
  return static_cast<int>(visible::CellCount(text));
}

// The cells field counts screen columns, not bytes or characters: "Bäume-日本.PIC" has 12
// characters, two of them double width, so it fills 14.
struct VisibleCase {
  const char* name;
  std::string text;
  std::string shown;  // UTF-8
  int cells;
};

// Well-formed UTF-8 mostly passes unchanged, while bytes that form no valid sequence show one code
// page 437 glyph each, so a cut E2 98 fills two cells. The override U+202E and the separator
// U+2028 are well formed but still appear as the glyphs of their three bytes.
const VisibleCase kVisibleCases[] = {
    {"PlainNamePasses", "FACE.PIC", "FACE.PIC", 8},
    {"SmileyForCtrlA", "\x01", "☺", 1},
    {"EscapeNeverReachesTheTerminal", "\x1b[2J", "←[2J", 4},
    {"BellIsABullet", "\x07", "•", 1},
    {"BackspaceTabLineFeedCarriageReturn", "\x08\x09\x0a\x0d", "◘○◙♪", 4},
    {"LastControlBytes", "\x1c\x1d\x1e\x1f", "∟↔▲▼", 4},
    {"DeleteIsAHouse", "\x7f", "⌂", 1},
    {"NulIsABlankCell", std::string(1, '\0'), " ", 1},
    {"Utf8NamePassesWideCharactersFillTwoCells", "Bäume-日本.PIC", "Bäume-日本.PIC", 14},
    {"NameOfTheListingTest", "Ünïcødé 画.PIC", "Ünïcødé 画.PIC", 14},
    {"DecomposedAccentsJoinTheirLetters", "U\u0308ni\u0308c\u00F8de\u0301.PIC",
     "U\u0308ni\u0308c\u00F8de\u0301.PIC", 11},
    {"FullwidthLettersAndEmojiFillTwo", "\uFF21\U0001F600", "\uFF21\U0001F600", 4},
    {"ZeroWidthSpaceFillsNone", "a\u200Bb", "a\u200Bb", 2},
    {"RightToLeftOverrideIsGlyphs", "\u202Egpj.PIC", "ΓÇ«gpj.PIC", 10},
    {"LineSeparatorIsGlyphs", "\u2028", "ΓÇ¿", 3},
    {"Latin1ByteIsItsGlyph", "caf\xe9", "cafΘ", 4},
    {"LoneContinuationByteIsItsGlyph", "\x80", "Ç", 1},
    {"LastByteIsNoBreakSpace", "\xff", "\u00A0", 1},
    {"OverlongSlashIsTwoGlyphs", "\xc0\xaf", "└»", 2},
    {"C1ControlCsiIsTwoGlyphs",
     "\xc2\x9b"
     "2J",
     "┬¢2J", 4},
    {"SurrogateIsThreeGlyphs", "\xed\xa0\x80", "φáÇ", 3},
    {"BeyondUnicodeIsGlyphs", "\xf4\x90\x80\x80", "⌠ÉÇÇ", 4},
    {"CutSequenceIsGlyphs", "\xe2\x98", "Γÿ", 2},
    {"BoxDrawingBytesAreTheirGlyphs", "\xb3\xb1\xdb", "│▒█", 3},
};

TEST(VisibleText, EveryByteIsAVisibleSymbol) {
  for (const VisibleCase& c : kVisibleCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Visible(c.text), c.shown);
    EXPECT_EQ(Cells(c.text), c.cells);
  }
}

TEST(VisibleText, NoControlByteEverLeaves) {
  // Whatever goes in, no C0 control and no DEL comes out.
  std::string every_byte;
  for (int value = 0; value < 256; ++value) every_byte += static_cast<char>(value);
  const std::string shown = Visible(every_byte);
  for (char byte : shown) {
    // Where char is signed, bytes from 0x80 up are negative and would count as below 0x20; the
    // cast keeps the glyphs' own UTF-8 bytes from failing the check.
    const auto value = static_cast<unsigned char>(byte);
    EXPECT_FALSE(value < 0x20 || value == 0x7F) << "byte " << int(value);
  }
  // In rising order no lead byte is followed by a continuation byte, so no two bytes join into one
  // character and each of the 256 fills its own cell.
  EXPECT_EQ(Cells(every_byte), 256);
}

// Runs console operations on a headless console over a pipe; returns the bytes.
std::string Headless(const std::function<void(Console&)>& operations) {
  // Writing finishes before reading starts, on one thread, so the output of a case must fit in the
  // pipe's buffer or the write would block for good.
  int pipe_ends[2];
  EXPECT_EQ(::pipe2(pipe_ends, O_CLOEXEC), 0);
  {
    // The inner scope destroys the console while the write end is still open, so the descriptor
    // stays valid for the console's whole life.
    HeadlessConsole console(pipe_ends[1]);
    operations(console);
  }
  ::close(pipe_ends[1]);
  std::string out;
  char bytes[4096];
  // The loop ends on a count of 0, which a pipe gives only once its write end is closed; closing
  // it later than this would hang the test.
  for (ssize_t count; (count = ::read(pipe_ends[0], bytes, sizeof bytes)) > 0;)
    out.append(bytes, static_cast<std::size_t>(count));
  ::close(pipe_ends[0]);
  return out;
}

struct HeadlessCase {
  const char* name;
  std::function<void(Console&)> operations;
  std::string expected;
};

// Must stand above the table: globals in one file are initialised from top to bottom, and the
// expected strings below are built from it.
const std::string k80(80, 'x');

const HeadlessCase kHeadlessCases[] = {
    {"LineEndIsNewlineOnly",
     [](Console& c) {
       c.Write("Another file / Directory / Quit ");
       c.NewLine();
     },
     "Another file / Directory / Quit \n"},
    {"WrapAfterTheEightiethColumn", [](Console& c) { c.Write(k80 + "yz"); }, k80 + "\nyz"},
    {"FullLineThenLineEndLeavesAnEmptyLine",
     [](Console& c) {
       // Each field is 8 blanks and 8 letters, so five fill 80 columns. The wrap gives one line
       // end at once and NewLine adds the second, hence the empty line.
       for (int field = 0; field < 5; ++field) c.Write("        FACE.PIC");
       c.NewLine();
       c.Write("Select one : ");
     },
     "        FACE.PIC        FACE.PIC        FACE.PIC        FACE.PIC        FACE.PIC\n\n"
     "Select one : "},
    {"WrapCountsSymbolsNotBytes", [](Console& c) { c.Write(std::string(81, '\x01')); },
     [] {
       std::string s;
       for (int i = 0; i < 80; ++i) s += "☺";
       return s + "\n☺";
     }()},
    {"WrapCountsUtf8CharactersOnce", [](Console& c) { c.Write(std::string(79, 'x') + "éz"); },
     std::string(79, 'x') + "é\nz"},
    {"WideCharacterThatNoLongerFitsGoesToTheNextLine",
     [](Console& c) { c.Write(std::string(79, 'x') + "画z"); }, std::string(79, 'x') + "\n画z"},
    {"WideCharacterInTheLastTwoCellsEndsTheLine",
     [](Console& c) { c.Write(std::string(78, 'x') + "画z"); }, std::string(78, 'x') + "画\nz"},
    {"CombiningMarkTakesNoColumn", [](Console& c) { c.Write(std::string(79, 'x') + "e\u0301z"); },
     std::string(79, 'x') + "e\u0301\nz"},
    {"ColumnCarriesAcrossWrites",
     [](Console& c) {
       // 50 and 30 make 80, so the wrap falls inside the second write and its last letter starts a
       // new line.
       c.Write(std::string(50, 'a'));
       c.Write(std::string(31, 'b'));
     },
     std::string(50, 'a') + std::string(30, 'b') + "\nb"},
    {"CursorBackStopsAtTheLineStart",
     [](Console& c) {
       c.Write("ab");
       // From column 2 only two steps back are possible; the third call writes nothing.
       c.CursorBack();
       c.CursorBack();
       c.CursorBack();
       c.Write("c");
     },
     "ab\b\bc"},
    {"CursorBackNotIntoTheLineAboveAfterAWrap",
     [](Console& c) {
       // The wrap has already moved to column 0 of the next line, so stepping back writes no
       // backspace.
       c.Write(k80);
       c.CursorBack();
     },
     k80 + "\n"},
    {"ClearScreenEndsAnUnfinishedLine",
     [](Console& c) {
       c.Write("abc");
       c.ClearScreen();
       // Clearing ends a line only when the column is not 0: once after "abc", once after "menu",
       // and not for the last call.
       c.Write("menu");
       c.ClearScreen();
       c.ClearScreen();
     },
     "abc\nmenu\n"},
    {"ControlBytesOfANameStayVisible", [](Console& c) { c.Write("\x1b]0;owned\x07.PIC"); },
     "←]0;owned•.PIC"},
};

TEST(HeadlessConsole, WritesTheScreenAsLines) {
  for (const HeadlessCase& c : kHeadlessCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(testing::Printable(Headless(c.operations)), testing::Printable(c.expected));
  }
}

}  // namespace
}  // namespace gav
