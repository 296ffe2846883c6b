// Notices go out once when posted and once more when the board goes.
#include "platform/linux/notice_board.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace gav {
namespace {

// Reads to the end of the file, so callers must close the write end first; otherwise the last read
// would block. A read error ends the loop as well.
std::string ReadAvailable(int descriptor) {
  std::string text;
  char bytes[256];
  for (ssize_t count; (count = ::read(descriptor, bytes, sizeof bytes)) > 0;)
    text.append(bytes, static_cast<std::size_t>(count));
  return text;
}

TEST(NoticeBoard, EachNoticeAtOnceAndAgainAtTheEndInOrder) {
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  {
    NoticeBoard board(pipe_ends[1]);
    board.Post("GAV_DISPLAY=window: no desktop; using terminal");
    board.Post("second");
    const std::string now = "gav: GAV_DISPLAY=window: no desktop; using terminal\ngav: second\n";
    std::string got(now.size(), '\0');
    // Asks for exactly the length of both lines, because the write end is still open and reading
    // on would block. This also takes the first copy out of the pipe.
    ASSERT_EQ(::read(pipe_ends[0], got.data(), got.size()), static_cast<ssize_t>(got.size()));
    EXPECT_EQ(got, now);
  }
  ::close(pipe_ends[1]);
  // What is left was written when the board was destroyed: the same lines, in posting order.
  EXPECT_EQ(ReadAvailable(pipe_ends[0]),
            "gav: GAV_DISPLAY=window: no desktop; using terminal\ngav: second\n");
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

TEST(NoticeBoard, ClosedDescriptorLosesTheLineAndGoesOn) {
  // Writing to descriptor -1 fails, both on posting and again when the board is destroyed at the
  // end of the test.
  NoticeBoard board(-1);
  board.Post("lost");  // no crash, no exception
}

}  // namespace
}  // namespace gav
