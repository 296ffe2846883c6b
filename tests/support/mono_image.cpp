/*
 * Reads black and white images from commands and files into MonoImage, and judges whether a
 * screenshot shows a given page. ReadWithImageMagick and ReadPbm both end in ParsePbm, which flips
 * PBM's black bits into lit flags, and PageImage brings a page into the same form. ShowsPage then
 * compares two such images row by row. CommandOutput and RunCommand both capture a shell command's
 * output, but only the first treats a failing exit as no result.
 */
#include "tests/support/mono_image.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/pc/page.h"
#include "tests/support/file_bytes.h"

namespace gav::testing {
namespace {

std::optional<MonoImage> ParsePbm(const std::string& bytes) {
  std::istringstream in(bytes);
  // Header words, with "#" comments (ImageMagick writes the window's title) skipped.
  const auto word = [&in]() {
    std::string text;
    // A word starting with "#" opens a comment, so the rest of its line is dropped and the next
    // word is tried.
    while (in >> text && text[0] == '#') {
      std::string rest;
      std::getline(in, rest);
    }
    return text;
  };
  const std::string magic = word();
  // A missing or garbled number becomes 0 and is turned away by the check below.
  const int width = std::atoi(word().c_str());
  const int height = std::atoi(word().c_str());
  if (magic != "P4" || width <= 0 || height <= 0) return std::nullopt;
  // Takes the single white space byte after the height; the next byte is already dots, whatever
  // its value.
  in.get();
  // Each row is padded to whole bytes: 13 pixels take 2.
  const std::size_t row_bytes = static_cast<std::size_t>((width + 7) / 8);
  std::string data(row_bytes * static_cast<std::size_t>(height), '\0');
  if (!in.read(data.data(), static_cast<std::streamsize>(data.size()))) return std::nullopt;
  MonoImage image{width, height, {}};
  image.lit.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto byte = static_cast<std::uint8_t>(
          data[static_cast<std::size_t>(y) * row_bytes + static_cast<std::size_t>(x / 8)]);
      // The leftmost pixel is the highest bit, so x = 0 tests bit 7 and x = 9 tests bit 6 of the
      // second byte.
      image.lit[static_cast<std::size_t>(y * width + x)] = ((byte >> (7 - x % 8)) & 1) ? 0 : 1;
    }
  }
  return image;
}

}  // namespace

std::optional<std::string> CommandOutput(const std::string& command) {
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  std::size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) bytes.append(buffer, count);
  // The exit status is known only after the pipe is closed, so output already read is thrown away
  // when the command fails.
  if (::pclose(pipe) != 0) return std::nullopt;
  return bytes;
}

std::optional<MonoImage> ReadWithImageMagick(const std::string& source) {
  const auto bytes =
      CommandOutput("convert '" + source + "' -colorspace gray -threshold 50% pbm:- 2>/dev/null");
  if (!bytes) return std::nullopt;
  return ParsePbm(*bytes);
}

std::optional<MonoImage> ReadPbm(const std::string& path) {
  if (!std::filesystem::is_regular_file(path)) return std::nullopt;
  return ParsePbm(ReadText(path));
}

MonoImage PageImage(const HerculesPage& page) {
  MonoImage image{kPageWidth, kPageHeight, {}};
  image.lit.resize(static_cast<std::size_t>(kPageWidth * kPageHeight));
  for (int y = 0; y < kPageHeight; ++y) {
    for (int x = 0; x < kPageWidth; ++x) {
      image.lit[static_cast<std::size_t>(y * kPageWidth + x)] = DotLit(page, x, y) ? 1 : 0;
    }
  }
  return image;
}

// Output is returned whatever the exit status; an empty string may mean that the command failed to
// start or wrote nothing.
std::string RunCommand(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  std::size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, count);
  ::pclose(pipe);
  return out;
}

MonoImage Crop(const MonoImage& image, int x, int y, int width, int height) {
  MonoImage part{width, height, {}};
  part.lit.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      const int from_x = x + column;
      const int from_y = y + row;
      // Parts of the crop that lie outside the image stay unlit, so the result has the size asked
      // for.
      if (from_x < 0 || from_y < 0 || from_x >= image.width || from_y >= image.height) continue;
      part.lit[static_cast<std::size_t>(row * width + column)] = image.Lit(from_x, from_y) ? 1 : 0;
    }
  }
  return part;
}

// Walks down the shown rows, matching each to a scan line no earlier than the last one matched,
// and counts how often each line was used. The counts then reveal lines that were skipped.
std::string ShowsPage(const MonoImage& shown, const MonoImage& page) {
  if (shown.width != 720 || shown.height != 540) {
    return "shown image is " + std::to_string(shown.width) + " x " + std::to_string(shown.height) +
           ", not 720 x 540";
  }
  const auto same_row = [&](int shown_row, int line) {
    for (int x = 0; x < shown.width; ++x) {
      if (shown.Lit(x, shown_row) != page.Lit(x, line)) return false;
    }
    return true;
  };
  std::vector<int> shown_count(static_cast<std::size_t>(page.height), 0);
  int previous = 0;
  for (int row = 0; row < shown.height; ++row) {
    // 540 rows for 348 lines (or the text mode's 350): row r is near line r * 348 / 540.
    const int nearest = row * page.height / shown.height;
    int match = -1;
    // The nearest line is tried first, then its neighbours. Row 100 of a 348-line page tries 64,
    // then 63, then 65.
    for (int line : {nearest, nearest - 1, nearest + 1}) {
      // Keeps the order, and also drops line -1 at the top, since previous starts at 0.
      if (line < previous || line >= page.height) continue;
      if (same_row(row, line)) {
        match = line;
        break;
      }
    }
    if (match < 0) {
      // Looks for a dot that differs from the nearest line. If there is none, that line did match
      // but lies before the previous one, so the order is what is wrong.
      for (int x = 0; x < shown.width; ++x) {
        if (shown.Lit(x, row) != page.Lit(x, nearest)) {
          return "row " + std::to_string(row) + " shows no scan line near " +
                 std::to_string(nearest) + " (first difference at x = " + std::to_string(x) + ")";
        }
      }
      return "row " + std::to_string(row) + " repeats a scan line out of order";
    }
    previous = match;
    ++shown_count[static_cast<std::size_t>(match)];
  }
  for (int line = 0; line < page.height; ++line) {
    // Lines identical to a neighbour may stand for each other.
    if (shown_count[static_cast<std::size_t>(line)] == 0) {
      // Rows showing two equal lines may all have been counted for one of them, so an unused line
      // is excused if the line above or below it has the same dots.
      bool twin = false;
      for (int other : {line - 1, line + 1}) {
        if (other < 0 || other >= page.height) continue;
        bool same = true;
        for (int x = 0; x < page.width && same; ++x) same = page.Lit(x, line) == page.Lit(x, other);
        twin = twin || same;
      }
      if (!twin) return "scan line " + std::to_string(line) + " is never shown";
    }
  }
  return "";
}

}  // namespace gav::testing
