/*
 * Writes prefixed lines to one descriptor, at once for Post and at destruction for PostAtEnd; on a
 * terminal the destructor first repeats the posted ones.
 */
#include "wiring/linux/notice_board.h"

#include <unistd.h>

#include "platform/write_all.h"

namespace gav {

NoticeBoard::~NoticeBoard() {
  if (::isatty(descriptor_) == 1)
    for (const std::string& notice : posted_) Write(notice);
  for (const std::string& notice : at_end_) Write(notice);
}

void NoticeBoard::Post(std::string_view notice) {
  Write(notice);
  posted_.emplace_back(notice);
}

void NoticeBoard::PostAtEnd(std::string_view notice) {
  // Keeps a copy, so the caller's text need not outlive the call.
  at_end_.emplace_back(notice);
}

void WriteNotice(int descriptor, std::string_view notice) {
  std::string line = "gav: ";
  line += notice;
  line += '\n';
  static_cast<void>(WriteAll(descriptor, line));
}

void NoticeBoard::Write(std::string_view notice) const {
  WriteNotice(descriptor_, notice);
}

}  // namespace gav
