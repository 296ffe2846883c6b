// gavtool keys in a pseudo-terminal: what a user typing there would see.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/pty_session.h"
#include "tests/tools/tool_support.h"

namespace gav::testing {
namespace {

struct PtyRun {
  std::string screen;
  int exit_code = -1;
};

// Types each chunk once the previous one has been shown, then Ctrl-C.
PtyRun TypeKeys(const std::vector<std::pair<std::string, std::string>>& chunks) {
  PtyOptions options;
  options.argv = {kGavtool, "keys"};
  PtySession session(options);
  EXPECT_TRUE(session.WaitFor("Ctrl-C ends.", 10s));
  for (const auto& [typed, shown] : chunks) {
    session.Send(typed);
    EXPECT_TRUE(session.WaitFor(shown, 10s)) << Printable(typed);
  }
  session.Send("\x03");
  const std::optional<ExitStatus> status = session.WaitExit();
  return {session.Output(), status && status->Exited() ? status->code : -1};
}

TEST(Keys, ShowsCharacterAndExtendedCodesUntilCtrlC) {
  const PtyRun run = TypeKeys({
      {"A", "41h       'A'"},
      {"\x1b[A", "00h 48h   Up"},     // cursor up, xterm
      {"\x1bOP", "00h 3Bh   F1"},     // F1, SS3 form
      {"\x1b[21~", "00h 44h   F10"},  // F10
      {"\x7f", "08h       Backspace"},
      {"\xC3\xA9", "C3h       \r\nA9h"},  // é: its UTF-8 bytes, as the window gives them
      {"\x1b"
       "d",
       "00h 20h   Alt+D"},
  });
  EXPECT_EQ(run.exit_code, 0) << run.screen;
  EXPECT_NE(run.screen.find("00h 44h   F10"), std::string::npos) << run.screen;
  EXPECT_NE(run.screen.find("00h 20h   Alt+D"), std::string::npos) << run.screen;
}

TEST(Keys, WithoutATerminalFailsClearly) {
  // setsid leaves the child without a controlling terminal.
  const pid_t child = fork();
  if (child == 0) {
    setsid();
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    execl(kGavtool.c_str(), kGavtool.c_str(), "keys", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

}  // namespace
}  // namespace gav::testing
