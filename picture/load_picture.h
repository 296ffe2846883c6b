// LoadPicture: one open, one read of 32768 bytes into the Picture, one close.
//
// Every failure ends the program through IoCheck with the DOS error code:
// the open's code, the read's code or 100 for a short read, the close's code.
// A read that a break request interrupts (a pipe, a FIFO, the terminal) ends
// the program as the break it is ("^C", 255): the bytes that had come are no
// short read to report.
#pragma once

#include <string_view>

#include "picture/picture.h"
#include "platform/files.h"
#include "runtime/console_io.h"

namespace gav {

void LoadPicture(std::string_view file_name, Picture& picture, FileSystem& files,
                 ConsolePort console);

}  // namespace gav
