// What an 8-pin ESC/P printer puts on paper for a byte stream: the page
// behind `gavtool preview` and behind printing the page on other printers.
//
// The interpreter follows the head and the paper:
//
//   ESC 3 n            line spacing n/216 inch
//   ESC 2              line spacing 1/6 inch (36/216)
//   ESC @              initialise: 1/6 inch spacing, head at the left margin
//   ESC K/L/Y/Z nL nH  n column bytes at 60/120/120/240 columns an inch
//   ESC * m nL nH      n column bytes at the density of m (0..7)
//   CR                 head to the left margin
//   LF                 paper up by the line spacing
//   FF                 paper to the top of the next page
//
// A column byte fires pin 1 (the top) for bit 7 down to pin 8 for bit 0; the
// pins are 1/72 inch apart. Every other command, control code or run of
// text is skipped with a warning that names it and its offset; its
// parameters are skipped with it where their length is known. Warnings about
// one command collapse into one, the first, with a count: a file that is no
// printer stream at all gives a handful of lines, not millions. A stream
// that ends inside a command keeps what came before (and the columns of a
// bit image that did arrive).
//
// Positions are exact: across in 1/720 inch from the left margin (every
// density divides 720), down in 1/216 inch from the top of the first page.
// The paper is continuous 8.5 x 11 inch sheets; the left margin lies 1/4
// inch in, and the head prints 8 inches at most. The stream prints as many
// pages as it takes to reach the last page a bit image is printed on (a
// final FF or LF feeds paper but prints no further page).
//
// The page is drawn at a given number of pixels an inch (216 by default, one pixel a
// line step), each dot a round dot as wide as the pin pitch (1/72 inch),
// black ink on white, anti-aliased.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "view/grey_image.h"

namespace gav::paper {

inline constexpr int kAcrossUnits = 720;  // per inch
inline constexpr int kDownUnits = 216;    // per inch
inline constexpr int kPinPitch = 3;       // in 1/216 inch
inline constexpr int kPageLength = 11 * kDownUnits;
inline constexpr int kPrintWidth = 8 * kAcrossUnits;
inline constexpr int kDefaultPreviewDpi = 216;
inline constexpr int kMinPreviewDpi = 18;
inline constexpr int kMaxPreviewDpi = 600;
inline constexpr int kMaxPages = 50;  // dots past the last page are not drawn

struct PrintedDot {
  int across;  // 1/720 inch from the left margin
  int down;    // 1/216 inch from the top of the first page: the top of the dot
  friend bool operator==(const PrintedDot&, const PrintedDot&) = default;
};

// A warning about one command: the first of `count` alike.
struct PreviewWarning {
  std::size_t offset;
  std::string text;
  std::size_t count = 1;
};

class DotSink {
 public:
  virtual ~DotSink() = default;
  virtual void Dot(PrintedDot dot) = 0;
};

// What a stream does to the paper, besides its dots.
struct PrintedStream {
  std::vector<PreviewWarning> warnings;  // in the order of their first offset
  bool graphics = false;                 // a bit image an 8-pin head prints
  int pages = 1;                         // 1 to kMaxPages
};

// Where a stream's bytes come from, in order: the printer reads it once, as
// it goes, holding no more than the command it is reading.
class StreamSource {
 public:
  virtual ~StreamSource() = default;
  // Up to count bytes; 0 only at the end. A failure is the source's to throw.
  virtual std::size_t Read(std::uint8_t* out, std::size_t count) = 0;
};

// A stream held whole in memory.
class SpanSource : public StreamSource {
 public:
  explicit SpanSource(std::span<const std::uint8_t> bytes);
  std::size_t Read(std::uint8_t* out, std::size_t count) override;

 private:
  std::span<const std::uint8_t> bytes_;
};

// Runs the stream through the printer; dots go to the sink in stream order.
PrintedStream InterpretEscp(StreamSource& stream, DotSink& sink);
PrintedStream InterpretEscp(std::span<const std::uint8_t> stream, DotSink& sink);

// The same without the dots.
PrintedStream SurveyEscp(std::span<const std::uint8_t> stream);

// "offset 1234 (4D2h): ..." as the tool writes it, with "(and 41 more like
// it)" after a warning that stands for several.
std::string WarningLine(const PreviewWarning& warning);

// Page `page` (1 to kMaxPages) of the paper at dpi pixels an inch; a page
// the stream does not print is blank.
GreyImage RenderPreviewPage(std::span<const std::uint8_t> stream, int dpi, int page);

// A sheet with nothing printed on it.
GreyImage BlankSheet(int dpi);

// Which sheets PreviewSheets draws: every one, or one page (1 to kMaxPages).
struct SheetChoice {
  int only_page = 0;  // 0: all
};

// Takes a drawn sheet: its page number (from 1) and its pixels.
class SheetSink {
 public:
  virtual ~SheetSink() = default;
  virtual void Sheet(int page, GreyImage sheet) = 0;
};

// Reads the stream once and draws its pages at dpi pixels an inch (clamped
// to kMinPreviewDpi-kMaxPreviewDpi), whatever pages are asked for. Each
// chosen page from 1 to the returned PrintedStream's pages goes to the sink,
// in order, as soon as no later byte can reach it, so only the one or two
// sheets the head is over are held: a sheet is drawn, handed on and freed
// while the stream is still being read.
PrintedStream PreviewSheets(StreamSource& stream, int dpi, SheetChoice choice, SheetSink& sheets);

// Sheets lie one under the other on the paper, each this many pixels high.
int SheetHeight(int dpi);

}  // namespace gav::paper
