/*
 * Fills a picture from a file or standard input, asking for the remaining bytes until it is full
 * or the stream ends.
 */
#include "tools/gavtool/picture_file.h"

#include "tools/gavtool/tool_files.h"

namespace gav::tool {

Picture ReadPicture(const std::string& path) {
  const std::string name = path == kStandardStream ? "standard input" : path;
  FileSource source(path);  // its errors name the file
  Picture picture{};
  std::size_t filled = 0;
  try {
    while (filled < kPictureBytes) {
      const std::size_t got = source.Read(picture.data() + filled, kPictureBytes - filled);
      // A pipe may give less than was asked, so only 0 counts as the end.
      if (got == 0) break;
      filled += got;
    }
  } catch (const ToolError& error) {
    throw ToolError(name + ": " + error.what());
  }
  if (filled < kPictureBytes)
    throw ToolError(name + ": not a picture: " + std::to_string(filled) +
                    " bytes, a .PIC file holds 32768");
  return picture;
}

}  // namespace gav::tool
