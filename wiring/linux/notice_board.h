// Lines for the user on standard error that must survive the screen.
//
// A notice posted while gav runs (the display the user named cannot be had,
// another stands in) goes to standard error at once, before the next display
// takes the screen; but on a terminal that display then draws over it, and
// leaving graphics mode clears the screen. So, when standard error is a
// terminal, the board says each notice again when it is destroyed, which the
// wiring arranges to be after the terminal is given back at the end of the
// run: the line stays readable under the shell's prompt. Standard error
// redirected to a file or a pipe keeps it once. A notice about how the run
// went waits for the end alone and is said there once. Each line is "gav: "
// and the notice.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gav {

// Writes "gav: NOTICE" as one line; a closed or full descriptor loses it and
// the run goes on.
void WriteNotice(int descriptor, std::string_view notice);

class NoticeBoard {
 public:
  // Writes to the given descriptor, standard error unless a test says otherwise.
  explicit NoticeBoard(int descriptor = 2) : descriptor_(descriptor) {}
  ~NoticeBoard();
  NoticeBoard(const NoticeBoard&) = delete;
  NoticeBoard& operator=(const NoticeBoard&) = delete;

  void Post(std::string_view notice);
  // A notice about how the run went (a recording that could not be written):
  // said once, when the board is destroyed, wherever standard error goes.
  void PostAtEnd(std::string_view notice);

 private:
  void Write(std::string_view notice) const;
  int descriptor_;
  std::vector<std::string> posted_;
  std::vector<std::string> at_end_;
};

}  // namespace gav
