/*
 * Turns images and terminal frames into rows of grey values between 0 and 1, so that they can be
 * compared by MeanDifference. Decoded images come through a shell pipeline as binary PGM; symbol
 * frames are run through a small terminal model that keeps a cursor and two colours and writes one
 * value for each cell. Both readers give nullopt for input they can't fully account for instead of
 * guessing. The last two functions draw known pictures into pages for displays to show.
 */
#include "tests/support/grey_frames.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <sstream>

#include "picture/picture.h"
#include "platform/pc/page.h"
#include "screen/show_full.h"
#include "tests/support/mono_image.h"

namespace gav::testing {
Greys GreysOf(const GreyImage& image) {
  Greys greys{image.width, image.height, {}};
  greys.value.reserve(image.pixels.size());
  // Maps 0 to 255 onto 0 to 1, so 51 becomes 0.2.
  for (const std::uint8_t grey : image.pixels) greys.value.push_back(grey / 255.0);
  return greys;
}

std::optional<Greys> ReadGreysWithImageMagick(const std::string& source) {
  // Made grey first: ImageMagick's sixel reader leaves an image that it
  // writes as black in colour formats.
  const auto output =
      CommandOutput("convert '" + source + "' -colorspace gray -depth 8 pgm:- 2>/dev/null");
  if (!output) return std::nullopt;
  const std::string& bytes = *output;
  std::istringstream in(bytes);
  // The header may carry comments (a window shot keeps the window's title).
  const auto skip_comments = [&in] {
    // White space is skipped before the peek, because a comment may follow the line end after the
    // previous header word.
    while ((in >> std::ws).peek() == '#')
      in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  };
  std::string magic;
  int width = 0;
  int height = 0;
  int largest = 0;
  in >> magic;
  skip_comments();
  in >> width;
  skip_comments();
  in >> height;
  skip_comments();
  in >> largest;
  // A largest value of 255 means one byte for each sample, which the read below relies on.
  if (magic != "P5" || width <= 0 || height <= 0 || largest != 255) return std::nullopt;
  // Exactly one white space byte parts the header from the samples. Skipping more would swallow
  // samples that happen to equal a space or a line feed.
  in.get();
  std::string data(static_cast<std::size_t>(width * height), '\0');
  if (!in.read(data.data(), static_cast<std::streamsize>(data.size()))) return std::nullopt;
  Greys greys{width, height, {}};
  for (std::size_t pixel = 0; pixel < data.size(); ++pixel) {
    // The cast comes first because char may be signed: 0xFF would otherwise count as -1 instead of
    // 255.
    greys.value.push_back(static_cast<std::uint8_t>(data[pixel]) / 255.0);
  }
  return greys;
}

namespace {

// The lit share of each symbol the reader knows.
std::optional<double> LitShare(char32_t symbol) {
  switch (symbol) {
    case U' ':
      return 0.0;
    case U'█':
      return 1.0;
    case U'▀':
    case U'▄':
    case U'▌':
    case U'▐':
    case U'▚':
    case U'▞':
    case U'▒':
      return 0.5;
    case U'▖':
    case U'▗':
    case U'▘':
    case U'▝':
    case U'░':
      return 0.25;
    case U'▙':
    case U'▛':
    case U'▜':
    case U'▟':
    case U'▓':
      return 0.75;
    default:
      return std::nullopt;
  }
}

// One axis of the 6 x 6 x 6 colour cube; step must be 0 to 5.
double CubeLevel(int step) {
  constexpr int kLevels[] = {0, 95, 135, 175, 215, 255};
  return kLevels[step] / 255.0;
}

// The grey of a 256-colour index; nullopt for one that is not a grey.
std::optional<double> Grey256(int index) {
  // The grey ramp runs from 8 at index 232 to 238 at index 255, in steps of 10.
  if (index >= 232 && index <= 255) return (8 + 10 * (index - 232)) / 255.0;
  if (index < 16 || index > 231) return std::nullopt;
  const int cube = index - 16;
  // The cube index is 36 * red + 6 * green + blue, and a grey has all three steps equal. Index 59
  // gives 43 = 36 + 6 + 1, so step 1, or 95 / 255.
  if (cube / 36 != cube / 6 % 6 || cube / 6 % 6 != cube % 6) return std::nullopt;
  return CubeLevel(cube % 6);
}

}  // namespace

std::optional<Greys> ReadSymbolFrame(const std::string& frame, int columns, int rows,
                                     std::string* why) {
  std::string ignored;
  std::string& reason = why != nullptr ? *why : ignored;
  // Real greys are never negative, so -1 still marks the cells nothing was written to at the end.
  Greys greys{columns, rows, std::vector<double>(static_cast<std::size_t>(columns * rows), -1.0)};
  // The terminal's own colours before any SGR: white on black, as gav's frames assume.
  double foreground = 1.0;
  double background = 0.0;
  int row = 0;
  int column = 0;
  std::size_t at = 0;
  // The position moves on only after a sequence or symbol is dealt with, so the message names the
  // byte where the offending one starts.
  const auto fail = [&](const std::string& what) {
    reason = what + " at byte " + std::to_string(at);
    return std::nullopt;
  };
  while (at < frame.size()) {
    const auto byte = static_cast<unsigned char>(frame[at]);
    if (byte == 0x1B) {
      if (at + 1 >= frame.size() || frame[at + 1] != '[') return fail("an escape other than CSI");
      std::size_t end = at + 2;
      while (end < frame.size() &&
             (std::isdigit(static_cast<unsigned char>(frame[end])) || frame[end] == ';')) {
        ++end;
      }
      if (end >= frame.size()) return fail("a cut sequence");
      const std::string body = frame.substr(at + 2, end - at - 2);
      std::vector<int> numbers;
      std::stringstream parts(body);
      for (std::string part; std::getline(parts, part, ';');) {
        // An empty parameter counts as 0. In "ESC[;5H" the numbers are 0 and 5, which the cursor
        // move below turns into row 0, column 4.
        numbers.push_back(part.empty() ? 0 : std::atoi(part.c_str()));
      }
      // "ESC[m" has no parameters and must act as a reset, like "ESC[0m".
      if (numbers.empty()) numbers.push_back(0);
      const char final_byte = frame[end];
      if (final_byte == 'H') {
        // The sequence counts from 1 and the cells from 0; a 0 or a missing number means 1.
        row = (numbers.size() > 0 ? std::max(numbers[0], 1) : 1) - 1;
        column = (numbers.size() > 1 ? std::max(numbers[1], 1) : 1) - 1;
      } else if (final_byte == 'm') {
        for (std::size_t index = 0; index < numbers.size(); ++index) {
          const int code = numbers[index];
          if (code == 0) {
            foreground = 1.0;
            background = 0.0;
          } else if (code == 30 || code == 40) {
            (code == 30 ? foreground : background) = 0.0;
          } else if (code == 90 || code == 100) {
            (code == 90 ? foreground : background) = 0.25;
          } else if (code == 37 || code == 47) {
            (code == 37 ? foreground : background) = 0.75;
          } else if (code == 97 || code == 107) {
            (code == 97 ? foreground : background) = 1.0;
          } else if ((code == 38 || code == 48) && index + 2 < numbers.size() &&
                     numbers[index + 1] == 5) {
            const auto grey = Grey256(numbers[index + 2]);
            if (!grey) return fail("a 256-colour index that is no grey");
            (code == 38 ? foreground : background) = *grey;
            // Steps over the 5 and the index, so that they aren't read as SGR codes of their own;
            // the loop's own increment passes the 38 or 48.
            index += 2;
          } else if ((code == 38 || code == 48) && index + 4 < numbers.size() &&
                     numbers[index + 1] == 2) {
            if (numbers[index + 2] != numbers[index + 3] ||
                numbers[index + 3] != numbers[index + 4]) {
              return fail("a true colour that is no grey");
            }
            (code == 38 ? foreground : background) = numbers[index + 2] / 255.0;
            // Steps over the 2 and the three colour parts in the same way.
            index += 4;
          } else if (code == 39 || code == 49) {
            (code == 39 ? foreground : background) = code == 39 ? 1.0 : 0.0;
          } else {
            return fail("SGR " + std::to_string(code));
          }
        }
      } else {
        return fail(std::string("CSI ending in ") + final_byte);
      }
      at = end + 1;
      continue;
    }
    if (byte == '\r' || byte == '\n') {
      // Captured text gives rows a line each.
      if (byte == '\n') ++row;
      // A line feed alone also returns to the first column, unlike on a raw terminal, so that
      // captured text lines up.
      column = 0;
      ++at;
      continue;
    }
    char32_t symbol = byte;
    std::size_t length = 1;
    // Apart from the space, the known symbols take three bytes in UTF-8. E2 96 88 gives 0x2000 |
    // 0x580 | 0x08 = U+2588, the full block.
    if (byte >= 0xE0 && byte < 0xF0 && at + 2 < frame.size()) {
      symbol = (byte & 0x0F) << 12 | (static_cast<unsigned char>(frame[at + 1]) & 0x3F) << 6 |
               (static_cast<unsigned char>(frame[at + 2]) & 0x3F);
      length = 3;
    } else if (byte >= 0x80) {
      return fail("a character the reader does not know");
    }
    const auto share = LitShare(symbol);
    if (!share) return fail("symbol U+" + std::to_string(static_cast<unsigned>(symbol)));
    // The cursor itself may stand outside the frame; only writing there fails. Text that runs past
    // the last column is therefore an error and does not wrap.
    if (row < 0 || row >= rows || column < 0 || column >= columns) return fail("a cell outside");
    // A three-quarter symbol in white (1) on dark grey (0.25) gives 0.75 + 0.25 * 0.25 = 0.8125.
    greys.value[static_cast<std::size_t>(row * columns + column)] =
        *share * foreground + (1 - *share) * background;
    ++column;
    at += length;
  }
  return greys;
}

double MeanDifference(const Greys& a, const Greys& b) {
  // Images that can't be compared get 1, the largest difference two images within 0 to 1 can have,
  // so a test for a small difference fails.
  if (a.width != b.width || a.height != b.height || a.value.empty()) return 1.0;
  double sum = 0;
  for (std::size_t index = 0; index < a.value.size(); ++index) {
    sum += std::abs(a.value[index] - b.value[index]);
  }
  return sum / static_cast<double>(a.value.size());
}

HerculesPage SceneFullView() {
  auto picture = std::make_unique<Picture>();
  std::ifstream in(std::string(GAV_SOURCE_DIR) + "/samples/SCENE.PIC", std::ios::binary);
  // The picture starts out zeroed, so bytes the file does not supply stay 0.
  in.read(reinterpret_cast<char*>(picture->data()), static_cast<std::streamsize>(picture->size()));
  HerculesPage page{};
  ShowFull(page, *picture, 0, 0);
  return page;
}

HerculesPage BandsFullView() {
  auto picture = std::make_unique<Picture>();
  constexpr std::uint8_t kBandGrades[] = {0, 2, 5, 7};
  for (std::size_t index = 0; index < picture->size(); ++index) {
    // A byte holds two picture columns, hence the doubling. Byte 32 of a row is column 64, band 1,
    // grade 2, and is stored as 0x22. Four bands cover 256 columns, so a row must not be wider.
    const std::size_t column = (index % kPictureRowBytes) * 2;
    const std::uint8_t grade = kBandGrades[column / 64];
    (*picture)[index] = static_cast<std::uint8_t>(grade << 4 | grade);
  }
  HerculesPage page{};
  ShowFull(page, *picture, 0, 0);
  return page;
}

}  // namespace gav::testing
