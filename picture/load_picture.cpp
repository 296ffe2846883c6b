#include "picture/load_picture.h"

#include "platform/runtime.h"

namespace gav {

namespace {

// DOS's "read past end of file" result of a read record, which the run-time
// layer reports when fewer bytes than a record arrive.
constexpr int kShortRead = 100;

// Handles 0 to 4 are the standard devices, which a load never closes.
constexpr int kLastStandardHandle = 4;

}  // namespace

void LoadPicture(std::string_view file_name, Picture& pic, FileSystem& files) {
  // The whole path goes to the file system: on Linux a cut path names another file.
  const OpenResult opened = files.Open(file_name);
  IoCheck(opened.error, check::kPictureOpen);

  // One read request straight into the buffer; the bytes that arrive stay
  // there even when the load then stops.
  const ReadResult read = files.Read(opened.handle, pic);
  IoCheck(read.error != 0 ? read.error : (read.count < kPictureBytes ? kShortRead : 0),
          check::kPictureRead);

  if (opened.handle > kLastStandardHandle) {
    IoCheck(files.Close(opened.handle), check::kPictureClose);
  }
}

}  // namespace gav
