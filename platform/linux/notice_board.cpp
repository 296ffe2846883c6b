#include "platform/linux/notice_board.h"

#include <unistd.h>

#include "platform/write_all.h"

namespace gav {

NoticeBoard::~NoticeBoard() {
  if (::isatty(descriptor_) != 1) return;
  for (const std::string& notice : posted_) Write(notice);
}

void NoticeBoard::Post(std::string_view notice) {
  Write(notice);
  posted_.emplace_back(notice);
}

void NoticeBoard::Write(std::string_view notice) const {
  std::string line = "gav: ";
  line += notice;
  line += '\n';
  // A closed or full standard error loses the line; the run goes on.
  static_cast<void>(WriteAll(descriptor_, line));
}

}  // namespace gav
