// LoadPicture: one open, one read of 32768 bytes into the Picture, one close.
//
// Every failure ends the program through IoCheck with the DOS error code:
// the open's code, the read's code or 100 for a short read, the close's code.
#pragma once

#include <string_view>

#include "picture/picture.h"
#include "platform/files.h"

namespace gav {

void LoadPicture(std::string_view file_name, Picture& pic, FileSystem& files);

}  // namespace gav
