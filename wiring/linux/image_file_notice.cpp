/*
 * Passes calls on to the wrapped file system and looks at a handle's first read on its way back.
 * Open remembers the path under its handle, Read checks the bytes and forgets the handle, and
 * Close forgets one that was never read.
 */
#include "wiring/linux/image_file_notice.h"

#include "platform/image_signatures.h"

namespace gav {

std::string ImageFileNotice(std::string_view name, std::string_view what) {
  std::string notice(name);
  notice += " looks like ";
  notice += what;
  notice += ", not a .PIC picture: gavtool import ";
  notice += name;
  notice += " OUT.PIC converts it";
  return notice;
}

OpenResult ImageNoticeFiles::Open(std::string_view path) {
  const OpenResult opened = files_.Open(path);
  // Standard input has no name the hint could give to gavtool.
  if (opened.error == 0 && opened.handle >= kFirstFileHandle)
    unread_[opened.handle] = std::string(path);
  return opened;
}

ReadResult ImageNoticeFiles::Read(int handle, std::span<std::uint8_t> buffer) {
  const ReadResult read = files_.Read(handle, buffer);
  const auto unread = unread_.find(handle);
  if (unread == unread_.end()) return read;
  if (read.error == 0) {
    // Just the bytes that arrived count: if the first read brings 2, the signature must show in
    // those 2.
    const ImageSignature* image = FindImageSignature(buffer.first(read.count));
    if (image != nullptr && noticed_.insert(unread->second).second)
      notices_.PostAtEnd(ImageFileNotice(unread->second, image->what));
  }
  // A failed first read also ends the watch.
  unread_.erase(unread);
  return read;
}

int ImageNoticeFiles::Close(int handle) {
  unread_.erase(handle);
  return files_.Close(handle);
}

}  // namespace gav
