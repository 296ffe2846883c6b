// Reading a .PIC file for export, print and thumbnail: its first 32768 bytes
// are the picture, as gav loads it, and nothing past them is read, so a huge
// file or an endless one (/dev/zero, a pipe that never closes) costs one
// picture's memory and time. It does not decode images (that is import).
#pragma once

#include <string>

#include "picture/picture.h"

namespace gav::tool {

// "-" is standard input. Throws ToolError naming the file when it cannot be
// read or holds fewer than 32768 bytes.
Picture ReadPicture(const std::string& path);

}  // namespace gav::tool
