#include "picture/load_picture.h"

#include "platform/pc/dos_errors.h"
#include "runtime/program_end.h"

namespace gav {

namespace {

// Handles 0 to 4 are the standard devices, which a load never closes.
constexpr int kLastStandardHandle = 4;

}  // namespace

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

  if (opened.handle > kLastStandardHandle) {
    IoCheck(files.Close(opened.handle), check::kPictureClose);
  }
}

}  // namespace gav
