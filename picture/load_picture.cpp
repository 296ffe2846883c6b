#include "picture/load_picture.h"

#include "platform/pc/dos_errors.h"
#include "runtime/program_end.h"

namespace gav {

void LoadPicture(std::string_view file_name, Picture& picture, FileSystem& files,
                 ConsolePort console) {
  // The whole path goes to the file system: on Linux a cut path names another file.
  const OpenResult opened = files.Open(file_name);
  IoCheck(opened.error, check::kPictureOpen);

  // One read request straight into the buffer; the bytes that arrive stay
  // there even when the load then stops.
  const ReadResult read = files.Read(opened.handle, picture);
  if (read.interrupted) ActOnBreak(console);
  IoCheck(read.error != 0 ? read.error : (read.count < kPictureBytes ? dos::kReadPastEnd : 0),
          check::kPictureRead);

  // A standard device (platform/files.h) is never closed by a load.
  if (opened.handle > kLastStandardHandle) {
    IoCheck(files.Close(opened.handle), check::kPictureClose);
  }
}

}  // namespace gav
