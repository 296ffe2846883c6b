#include "hardcopy/hard_copy.h"

#include <array>

#include "hardcopy/printer_channel.h"
#include "platform/pc/escp.h"
#include "platform/pc/page.h"
#include "platform/pc/scan_codes.h"

namespace gav {

namespace {

// Modes 1 and 2: every pixel is a cell of 4 print columns x 2 dots. Entry
// 4 * grade + column holds the column's two dots, bit 1 the upper, bit 0 the
// lower one (# a printed dot).
//
//   grade   0     1     2     3     4     5     6     7
//   upper  ####  .###  .##.  .##.  .##.  .#..  .#..  ....
//   lower  ####  ###.  ###.  .##.  .#..  ..#.  ....  ....
//   dots    8     6     5     4     3     2     1     0
constexpr std::array<std::uint8_t, 32> PrintCellTable = {
    3, 3, 3, 3,  // grade 0
    1, 3, 3, 2,  // grade 1
    1, 3, 3, 0,  // grade 2
    0, 3, 3, 0,  // grade 3
    0, 3, 2, 0,  // grade 4
    0, 2, 1, 0,  // grade 5
    0, 2, 0, 0,  // grade 6
    0, 0, 0, 0,  // grade 7
};

// Mode 3: every pixel is 2 print columns x 1 dot, each dot picked by a draw
// of variant 1, 2 or 3. Entry 6 * grade + 3 * column + variant - 1; a 0
// prints a dot, since the assembled column byte is inverted.
//
//   grade      0    1    2    3    4    5    6    7
//   left     ###  ###  ###  ###  ###  ##.  #..  ...     (variants 1 2 3)
//   right    ###  ##.  #..  ...  ...  ...  ...  ...
constexpr std::array<std::uint8_t, 48> HalfSizeTable = {
    0, 0, 0, 0, 0, 0,  // grade 0
    0, 0, 0, 0, 0, 1,  // grade 1
    0, 0, 0, 0, 1, 1,  // grade 2
    0, 0, 0, 1, 1, 1,  // grade 3
    0, 0, 0, 1, 1, 1,  // grade 4
    0, 0, 1, 1, 1, 1,  // grade 5
    0, 1, 1, 1, 1, 1,  // grade 6
    1, 1, 1, 1, 1, 1,  // grade 7
};

constexpr int CellDots(int grade) {
  int dots = 0;
  for (int column = 0; column < 4; ++column) {
    const std::uint8_t entry = PrintCellTable[4 * grade + column];
    dots += (entry & 1) + (entry >> 1);
  }
  return dots;
}
static_assert(CellDots(0) == 8, "black prints every dot of its cell");
static_assert(CellDots(1) == 6 && CellDots(4) == 3 && CellDots(6) == 1 && CellDots(7) == 0,
              "grades 1 to 7 print 7 - grade dots");

constexpr bool EntriesAreDots() {
  for (std::uint8_t entry : PrintCellTable)
    if (entry > 3) return false;
  for (std::uint8_t entry : HalfSizeTable)
    if (entry > 1) return false;
  return true;
}
static_assert(EntriesAreDots(), "an entry is two dots (modes 1, 2) or one dot (mode 3)");

constexpr int kAreaColumns = kShownArea.columns;
constexpr int kAreaRows = kShownArea.rows;
static_assert(kHardCopyOrigins.last_x == kPictureColumns - kAreaColumns &&
                  kHardCopyOrigins.last_y == kPictureRows - kAreaRows,
              "the area at the largest origin ends at the picture's last column and row");

struct ModeLayout {
  std::uint8_t line_spacing;  // in 1/216 inch, one pin pitch short of the band
  int rows_per_band;
  std::int16_t band_length;
};

//   mode 1: 2 rows a band, 11/216"   mode 2: 4 rows, 23/216"   mode 3: 8 rows, 23/216"
constexpr std::array<ModeLayout, 3> kModes = {{
    {0x0B, 2, 960},
    {0x17, 4, 960},
    {0x17, 8, 480},
}};
static_assert(kAreaRows % 2 == 0 && kAreaRows % 4 == 0 && kAreaRows % 8 == 0,
              "every mode prints whole bands");

void BuildCellBand(const Picture& picture, int x, int row, int rows,
                   std::array<std::uint8_t, kBandBufferBytes>& band) {
  int index = 0;
  for (int column = x; column < x + kAreaColumns; ++column) {
    std::array<int, 4> grades{};
    for (int j = 0; j < rows; ++j) grades[j] = Grade(picture, column, row + j);
    for (int k = 0; k < 4; ++k) {
      int column_byte = 0;
      for (int j = 0; j < rows; ++j)
        column_byte += PrintCellTable[4 * grades[j] + k] << (6 - 2 * j);
      band[index++] = static_cast<std::uint8_t>(column_byte);
    }
  }
}

void BuildHalfSizeBand(const Picture& picture, int x, int row, std::uint32_t& DitherSeed,
                       std::array<std::uint8_t, kBandBufferBytes>& band) {
  int index = 0;
  for (int column = x; column < x + kAreaColumns; ++column) {
    std::array<int, 8> grades{};
    for (int j = 0; j < 8; ++j) grades[j] = Grade(picture, column, row + j);
    for (int side = 0; side < 2; ++side) {
      int column_byte = 0;
      for (int j = 0; j < 8; ++j) {
        const int variant = RandomVariant(DitherSeed);
        column_byte += HalfSizeTable[6 * grades[j] + 3 * side + variant - 1] << (7 - j);
      }
      band[index++] = static_cast<std::uint8_t>(column_byte ^ 0xFF);
    }
  }
}

// One keystroke at most: a plain character is used up, an extended key is
// used up whole, and only F10 stops. A break request ends the program here.
bool AbortRequested(ConsolePort console) {
  if (!KeyWaiting(console)) return false;
  if (ReadKey(console) != 0) return false;
  return ReadKey(console) == pc::scan::kF10;
}

// The channel stays open for exactly one hard copy, however it ends.
class OpenChannel {
 public:
  explicit OpenChannel(PrinterPort& printer) : printer_(printer) { printer_.Open(); }
  ~OpenChannel() { printer_.Close(); }
  OpenChannel(const OpenChannel&) = delete;
  OpenChannel& operator=(const OpenChannel&) = delete;

 private:
  PrinterPort& printer_;
};

}  // namespace

std::int16_t RandomVariant(std::uint32_t& DitherSeed) {
  DitherSeed = DitherSeed * 134775813u + 1u;
  // floor(3 * state / 2^32) + 1, exact in 64 bits.
  return static_cast<std::int16_t>(((std::uint64_t{DitherSeed} * 3u) >> 32) + 1u);
}

void SendBand(PrinterPort& printer, std::span<const std::uint8_t> buffer, std::int16_t length) {
  std::int16_t count = length;
  while (count > 0 && buffer[count - 1] == 0) --count;
  if (count == 0) return;
  PrinterSend(printer, escp::kEscape);
  PrinterSend(printer, escp::kDoubleDensityImage);
  PrinterSend(printer, static_cast<std::uint8_t>(count & 0xFF));
  PrinterSend(printer, static_cast<std::uint8_t>(count >> 8));
  for (std::int16_t index = 0; index < count; ++index) PrinterSend(printer, buffer[index]);
}

void HardCopy(const Picture& picture, std::int16_t x, std::int16_t y, std::int16_t mode,
              std::uint32_t& DitherSeed, HardCopyDevices devices) {
  const Origin origin = NearestOrigin(x, y, kHardCopyOrigins);
  const int chosen = (mode == 1) ? 1 : (mode == 2) ? 2 : 3;
  const ModeLayout& layout = kModes[chosen - 1];

  PrinterPort& printer = devices.printer;
  const OpenChannel channel(printer);
  std::array<std::uint8_t, kBandBufferBytes> BandBuffer{};

  PrinterSend(printer, escp::kEscape);
  PrinterSend(printer, escp::kLineSpacing);
  PrinterSend(printer, layout.line_spacing);
  for (int row = origin.y; row < origin.y + kAreaRows; row += layout.rows_per_band) {
    if (chosen == 3) {
      BuildHalfSizeBand(picture, origin.x, row, DitherSeed, BandBuffer);
    } else {
      BuildCellBand(picture, origin.x, row, layout.rows_per_band, BandBuffer);
    }
    const std::int16_t BandLength = layout.band_length;
    SendBand(printer, BandBuffer, BandLength);
    PrinterSend(printer, escp::kCarriageReturn);
    PrinterSend(printer, escp::kLineFeed);
    if (AbortRequested(devices.console)) break;
  }
  PrinterSend(printer, escp::kEscape);
  PrinterSend(printer, escp::kSixthInchSpacing);
}

}  // namespace gav
