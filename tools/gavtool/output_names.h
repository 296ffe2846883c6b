// The names gavtool writes images under, and the format each name asks for.
//
// The extension decides the format: .png is PNG, .pgm and .pnm 8-bit grey
// netpbm (P5), .pbm one-bit netpbm (P4). A name without an extension, and
// "-", take --format or PNG. Any other extension (a.jpg) is refused, and so
// is --format against the extension: a file never holds another format than
// its name says. The other way round, a picture is never written under an
// image's name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tools/gavtool/image_codec.h"
#include "wiring/linux/setting_words.h"

namespace gav::tool {

// The words --format takes, each the format it names.
inline constexpr WordTable<ImageFormat, 3> kFormatWords{
    {{{"png", ImageFormat::kPng}, {"pgm", ImageFormat::kPgm}, {"pbm", ImageFormat::kPbm}}},
    "png, pgm or pbm"};

struct FormatChoice {
  ImageFormat format = ImageFormat::kPng;
  std::string problem;  // empty when the name and --format agree
};

// `format_option` is --format's value, if given ("png", "pgm" or "pbm").
FormatChoice FormatForName(const std::string& path,
                           const std::optional<std::string>& format_option);

// The problem with writing a .PIC picture under `path`, empty when there is
// none: a name with an image's extension (out.jpg, out.png) would make the
// picture pass for an image. Any other name, with or without an extension,
// is the user's to choose.
std::string PictureNameProblem(const std::string& path);

// The extensions that name an image file, lower case without the dot: import
// refuses to write its picture under any of them, and a folder given to a
// batch import offers the files whose extension is one import reads.
struct ImageExtension {
  std::string_view name;
  bool read_by_import;
};
inline constexpr ImageExtension kImageExtensions[] = {
    {"png", true}, {"jpg", true}, {"jpeg", true}, {"jpe", true},  {"jfif", true}, {"gif", true},
    {"bmp", true}, {"dib", true}, {"tif", true},  {"tiff", true}, {"webp", true}, {"pbm", true},
    {"pgm", true}, {"ppm", true}, {"pnm", true},  {"pam", true},  {"pdf", false},
};

// Page `page` of a multi-page output: "p.png" becomes "p-2.png", "p" "p-2".
std::string PageFileName(const std::string& path, int page);

}  // namespace gav::tool
