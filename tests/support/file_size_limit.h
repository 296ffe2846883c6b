// A full disk for a test that is not root: the work runs in a forked child
// whose files cannot grow past a limit (RLIMIT_FSIZE), so a write beyond it
// fails with EFBIG as one beyond a full disk fails with ENOSPC.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace gav::testing {

// The child's exit code: what `work` returned (0 to 255), or -1 when it did
// not exit.
inline int RunWithFileSizeLimit(rlim_t bytes, const std::function<int()>& work) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the child
    const rlimit limit{bytes, bytes};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::_exit(work());
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace gav::testing
