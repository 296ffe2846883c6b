// gavtool keys in a pseudo-terminal: what a user typing there would see.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "tests/tools/tool_support.h"

namespace gav::testing {
namespace {

struct PtyRun {
  std::string screen;
  int exit_code = -1;
};

// Reads what the terminal shows until `wanted` appears or the time is up.
void ReadUntil(int master, std::string& screen, const std::string& wanted) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (screen.find(wanted) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd watched{master, POLLIN, 0};
    if (poll(&watched, 1, 100) <= 0) continue;
    char chunk[4096];
    const ssize_t got = read(master, chunk, sizeof chunk);
    if (got <= 0) return;
    screen.append(chunk, static_cast<std::size_t>(got));
  }
}

// Types each chunk once the previous one has been shown, then Ctrl-C.
PtyRun TypeKeys(const std::vector<std::pair<std::string, std::string>>& chunks) {
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
  if (child == 0) {
    execl(kGavtool.c_str(), kGavtool.c_str(), "keys", static_cast<char*>(nullptr));
    _exit(127);
  }
  PtyRun run;
  ReadUntil(master, run.screen, "Ctrl-C ends.");
  for (const auto& [typed, shown] : chunks) {
    EXPECT_EQ(write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    ReadUntil(master, run.screen, shown);
  }
  EXPECT_EQ(write(master, "\x03", 1), 1);
  int status = 0;
  for (int wait = 0; wait < 100 && waitpid(child, &status, WNOHANG) == 0; ++wait) {
    std::string rest;
    ReadUntil(master, rest, "never");
    run.screen += rest;
  }
  close(master);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(Keys, ShowsCharacterAndExtendedCodesUntilCtrlC) {
  const PtyRun run = TypeKeys({
      {"A", "41h       'A'"},
      {"\x1b[A", "00h 48h   Up"},     // cursor up, xterm
      {"\x1bOP", "00h 3Bh   F1"},     // F1, SS3 form
      {"\x1b[21~", "00h 44h   F10"},  // F10
      {"\x7f", "08h       Backspace"},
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
