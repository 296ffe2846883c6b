// Tells the user, after the run, that a file gav loaded looks like an image
// (a photo, a PNG, a PDF) rather than a .PIC picture, and how to convert it.
//
// gav loads any file of 32768 bytes or more as a picture, and an image so
// loaded shows as noise with no word why. This file system stands between
// the core and the real one and looks at the first bytes of each file as
// the core reads them (never reading a byte of its own, so a pipe or a FIFO
// loses nothing): a file that begins with an image signature
// (platform/image_signatures.h) gets one notice at the end of the run, once
// per name. What is read, and what the core does with it, does not change.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "wiring/linux/notice_board.h"

namespace gav {

// The notice for a file named `name` that begins like `what` ("a JPEG image").
std::string ImageFileNotice(std::string_view name, std::string_view what);

class ImageNoticeFiles : public FileSystem {
 public:
  ImageNoticeFiles(FileSystem& files, NoticeBoard& notices) : files_(files), notices_(notices) {}

  OpenResult Open(std::string_view path) override;
  ReadResult Read(int handle, std::span<std::uint8_t> buffer) override;
  int Close(int handle) override;

 private:
  FileSystem& files_;
  NoticeBoard& notices_;
  // The files opened by name whose first read is still to come.
  std::map<int, std::string> unread_;
  std::set<std::string> noticed_;
};

}  // namespace gav
