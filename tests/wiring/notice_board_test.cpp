// Notices go out once when posted and once more when the board goes.
#include "wiring/linux/notice_board.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace gav {
namespace {

std::string ReadAvailable(int descriptor) {
  std::string text;
  char bytes[256];
  for (ssize_t count; (count = ::read(descriptor, bytes, sizeof bytes)) > 0;)
    text.append(bytes, static_cast<std::size_t>(count));
  return text;
}

// `count` bytes from a terminal, which hands over each write as it came; what
// has come after 5 s without more.
std::string ReadExactly(int descriptor, std::size_t count) {
  std::string text;
  char bytes[256];
  while (text.size() < count) {
    pollfd readable{descriptor, POLLIN, 0};
    if (::poll(&readable, 1, 5000) <= 0) break;
    const ssize_t got = ::read(descriptor, bytes, std::min(sizeof bytes, count - text.size()));
    if (got <= 0) break;
    text.append(bytes, static_cast<std::size_t>(got));
  }
  return text;
}

constexpr std::string_view kTwoNotices =
    "gav: GAV_DISPLAY=window: no desktop; using terminal\ngav: second\n";

void PostTwo(NoticeBoard& board) {
  board.Post("GAV_DISPLAY=window: no desktop; using terminal");
  board.Post("second");
}

TEST(NoticeBoard, OnATerminalEachNoticeAtOnceAndAgainAtTheEnd) {
  int controller = -1;
  int terminal = -1;
  ASSERT_EQ(::openpty(&controller, &terminal, nullptr, nullptr, nullptr), 0);
  termios mode{};
  ASSERT_EQ(::tcgetattr(terminal, &mode), 0);
  mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // the bytes as written
  ASSERT_EQ(::tcsetattr(terminal, TCSANOW, &mode), 0);
  {
    NoticeBoard board(terminal);
    PostTwo(board);
    EXPECT_EQ(ReadExactly(controller, kTwoNotices.size()), kTwoNotices);
  }
  EXPECT_EQ(ReadExactly(controller, kTwoNotices.size()), kTwoNotices);
  ::close(terminal);
  ::close(controller);
}

TEST(NoticeBoard, RedirectedStandardErrorGetsEachNoticeOnce) {
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  {
    NoticeBoard board(pipe_ends[1]);
    PostTwo(board);
  }
  ::close(pipe_ends[1]);
  EXPECT_EQ(ReadAvailable(pipe_ends[0]), kTwoNotices);
  ::close(pipe_ends[0]);
}

// A notice about how the run went waits for the end, after the terminal is
// given back, and comes there once, on a pipe as on a terminal.
TEST(NoticeBoard, AnEndNoticeComesOnlyAtTheEndAfterTheOthers) {
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  ASSERT_EQ(::fcntl(pipe_ends[0], F_SETFL, O_NONBLOCK), 0);
  {
    NoticeBoard board(pipe_ends[1]);
    board.PostAtEnd("cannot write the frame f/frame-0001.pbm: No space left on device");
    board.Post("second");
    EXPECT_EQ(ReadAvailable(pipe_ends[0]), "gav: second\n");
  }
  ::close(pipe_ends[1]);
  EXPECT_EQ(ReadAvailable(pipe_ends[0]),
            "gav: cannot write the frame f/frame-0001.pbm: No space left on device\n");
  ::close(pipe_ends[0]);
}

TEST(NoticeBoard, NothingPostedSaysNothing) {
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  { NoticeBoard board(pipe_ends[1]); }
  ::close(pipe_ends[1]);
  EXPECT_EQ(ReadAvailable(pipe_ends[0]), "");
  ::close(pipe_ends[0]);
}

// A board whose descriptor has been closed (gav started with 2>&-) must not
// find the user another way: the line is not moved to standard output or
// standard error, where it would land in whatever took their place.
TEST(NoticeBoard, ClosedDescriptorLosesTheLineAndGoesOn) {
  int capture[2];
  ASSERT_EQ(::pipe(capture), 0);
  ASSERT_EQ(::fcntl(capture[0], F_SETFL, O_NONBLOCK), 0);
  const int saved_output = ::dup(1);
  const int saved_error = ::dup(2);
  ASSERT_GE(saved_output, 0);
  ASSERT_GE(saved_error, 0);
  int closed[2];
  ASSERT_EQ(::pipe(closed), 0);
  ::close(closed[0]);
  ::close(closed[1]);
  ::dup2(capture[1], 1);
  ::dup2(capture[1], 2);
  {
    NoticeBoard board(closed[1]);
    EXPECT_NO_THROW(board.Post("lost"));
    EXPECT_NO_THROW(board.Post("lost again"));
  }
  ::dup2(saved_output, 1);
  ::dup2(saved_error, 2);
  ::close(saved_output);
  ::close(saved_error);
  ::close(capture[1]);
  EXPECT_EQ(ReadAvailable(capture[0]), "");
  ::close(capture[0]);
}

}  // namespace
}  // namespace gav
