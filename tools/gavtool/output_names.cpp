/*
 * Checks output names against what is to be written under them, and builds the names of numbered
 * pages. The decisions rest on the extension, found by ExtensionDot and compared in lower case.
 * Problems come back as text, not as exceptions, so a caller must look at the text before it uses
 * the name or format.
 */
#include "tools/gavtool/output_names.h"

#include <array>
#include <cctype>
#include <string_view>

#include "tools/gavtool/tool_files.h"

namespace gav::tool {
namespace {

struct FormatName {
  std::string_view word;
  ImageFormat format;
};

// pnm is an alias of pgm that works as an extension only: kFormatWords does not take it.
constexpr std::array<FormatName, 4> kExtensions = {{
    {"png", ImageFormat::kPng},
    {"pgm", ImageFormat::kPgm},
    {"pnm", ImageFormat::kPgm},
    {"pbm", ImageFormat::kPbm},
}};

// Where the extension's dot is in path, or npos: a dot in a folder's name or
// one that starts the file's name does not count.
std::size_t ExtensionDot(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t name_start = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = path.rfind('.');
  // In out.d/page the dot at 3 lies before the name's start at 6, and in .png both are 0, so
  // neither has an extension.
  if (dot == std::string::npos || dot <= name_start) return std::string::npos;
  return dot;
}

std::string Lower(std::string text) {
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes above 127 may be as char.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::string PictureNameProblem(const std::string& path) {
  const std::size_t dot = path == kStandardStream ? std::string::npos : ExtensionDot(path);
  if (dot == std::string::npos) return {};
  const std::string extension = Lower(path.substr(dot + 1));
  for (const ImageExtension& image : kImageExtensions) {
    if (image.name == extension)
      return path + ": the name says an image, but a .PIC picture is written: name it OUT.PIC";
  }
  return {};
}

FormatChoice FormatForName(const std::string& path,
                           const std::optional<std::string>& format_option) {
  FormatChoice choice;
  std::optional<ImageFormat> asked;
  if (format_option) {
    asked = FindWord(kFormatWords, *format_option);
    if (!asked) {
      choice.problem =
          "--format must be " + std::string(kFormatWords.choices) + ", not " + *format_option;
      return choice;
    }
    choice.format = *asked;
  }
  const std::size_t dot = path == kStandardStream ? std::string::npos : ExtensionDot(path);
  // Without an extension the format is the one asked for, or else FormatChoice's default, PNG.
  if (dot == std::string::npos) return choice;
  const std::string extension = Lower(path.substr(dot + 1));
  for (const FormatName& name : kExtensions) {
    if (name.word != extension) continue;
    // On a clash the problem is set and the format is still the name's.
    if (asked && *asked != name.format)
      choice.problem =
          path + ": the name ends in ." + extension + ", but --format is " + *format_option;
    choice.format = name.format;
    return choice;
  }
  // A name ending in a bare dot also comes here, with an empty extension.
  choice.problem = path + ": gavtool writes PNG (.png) and netpbm (.pgm, .pbm) images, not ." +
                   path.substr(dot + 1);
  return choice;
}

std::string PageFileName(const std::string& path, int page) {
  // The number goes before the extension: out.d/p.png becomes out.d/p-2.png, while .png becomes
  // .png-2.
  const std::size_t dot = ExtensionDot(path);
  std::string number = "-";
  number += std::to_string(page);
  if (dot == std::string::npos) return path + number;
  return path.substr(0, dot) + number + path.substr(dot);
}

}  // namespace gav::tool
