/*
 * Runs a program on a new pseudo-terminal and lets a test type at it, read its output and learn
 * how it ended. The constructor forks and sets up the child, and the parent keeps the master side
 * and any pipes, all non-blocking. Everything read passes through ReadAvailable, which appends to
 * the three output strings and then lets CheckAnswers send the registered replies. There is no
 * reading thread, so output is collected only while a method such as WaitFor, Pump or WaitExit
 * runs. Once status_ is set the child has been reaped and its pid must not be used again.
 */
#include "tests/support/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace gav::testing {
namespace {

// Never negative, because poll takes a negative timeout as waiting without end.
int MillisecondsLeft(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Reads what a descriptor has into text; false at its end.
bool ReadInto(int descriptor, std::string& text) {
  char bytes[65536];
  const ssize_t count = ::read(descriptor, bytes, sizeof bytes);
  if (count > 0) {
    text.append(bytes, static_cast<std::size_t>(count));
    return true;
  }
  // Nothing to read yet, or an interrupted call, is not the end; a count of 0 or another error is.
  return count < 0 && (errno == EAGAIN || errno == EINTR);
}

// Runs in a forked child, so it leaves by _exit: the test runner's exit handlers and copied stdio
// buffers must not run a second time there.
[[noreturn]] void ChildFail(const char* what) {
  const std::string message = std::string("pty session: ") + what + ": " + std::strerror(errno);
  [[maybe_unused]] ssize_t ignored = ::write(2, message.data(), message.size());
  ::_exit(127);
}

// The stand-in for a job-control shell, in the child: runs the program in a
// process group of its own in the foreground and continues it after a stop.
[[noreturn]] void RunUnderJobControl(char* const* argv) {
  ::signal(SIGTTOU, SIG_IGN);
  ::signal(SIGTTIN, SIG_IGN);
  ::signal(SIGTSTP, SIG_IGN);
  // After the fork either process may run first, so both put the program in its own group and make
  // that the foreground group. Whichever comes second changes nothing.
  const pid_t program = ::fork();
  if (program < 0) ChildFail("fork");
  if (program == 0) {
    ::setpgid(0, 0);
    ::tcsetpgrp(0, ::getpid());
    ::signal(SIGTTOU, SIG_DFL);
    ::signal(SIGTTIN, SIG_DFL);
    ::signal(SIGTSTP, SIG_DFL);
    ::execv(argv[0], argv);
    ChildFail("exec");
  }
  ::setpgid(program, program);
  ::tcsetpgrp(0, program);
  for (;;) {
    int status = 0;
    // WUNTRACED makes the wait report a stop as well as an end.
    if (::waitpid(program, &status, WUNTRACED) < 0) {
      if (errno == EINTR) continue;
      ::_exit(126);
    }
    if (WIFEXITED(status)) ::_exit(WEXITSTATUS(status));
    // The way shells report a signal: SIGTERM, 15, becomes 143.
    if (WIFSIGNALED(status)) ::_exit(128 + WTERMSIG(status));
    // On a stop the terminal is taken back, a marker is written for the test to wait for, and a
    // line end typed by the test resumes the program. The terminal is handed over before SIGCONT,
    // so the program wakes in the foreground. Ignoring SIGTTOU above is what lets this background
    // process change the foreground group.
    if (WIFSTOPPED(status)) {
      ::tcsetpgrp(0, ::getpgrp());
      static constexpr char kStopped[] = "[stopped]\n";
      [[maybe_unused]] ssize_t ignored = ::write(1, kStopped, sizeof kStopped - 1);
      char byte = 0;
      while (::read(0, &byte, 1) == 1 && byte != '\n' && byte != '\r') {
      }
      ::tcsetpgrp(0, program);
      ::kill(-program, SIGCONT);
    }
  }
}

}  // namespace

std::string GavPath() {
  return std::string(GAV_BINARY_DIR) + "/gav";
}

PtySession::PtySession(PtyOptions options) {
  if (options.argv.empty()) throw std::invalid_argument("PtySession: no program");
  winsize size{};
  size.ws_col = options.columns;
  size.ws_row = options.rows;
  int slave = -1;
  if (::openpty(&master_, &slave, nullptr, nullptr, &size) != 0)
    throw std::runtime_error("PtySession: openpty failed");
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  ::tcgetattr(master_, &mode_at_start_);

  int out_pipe[2] = {-1, -1};
  int err_pipe[2] = {-1, -1};
  // Close-on-exec drops the pipe's own descriptors at the exec, while the copies dup2 makes on 1
  // and 2 stay open.
  if (options.capture_stdout && ::pipe2(out_pipe, O_CLOEXEC) != 0)
    throw std::runtime_error("PtySession: pipe failed");
  if (options.capture_stderr && ::pipe2(err_pipe, O_CLOEXEC) != 0)
    throw std::runtime_error("PtySession: pipe failed");

  // Everything the child needs, made before the fork.
  std::vector<char*> argv;
  // The pointers lead into options.argv, which this constructor owns and must not change before
  // the exec.
  for (std::string& word : options.argv) argv.push_back(word.data());
  argv.push_back(nullptr);

  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("PtySession: fork failed");
  if (pid_ == 0) {
    ::close(master_);
    // Starts a new session with the pty as its controlling terminal and puts it on descriptors 0,
    // 1 and 2. The redirections have to follow, or they would be overwritten.
    if (::login_tty(slave) != 0) ChildFail("login_tty");
    if (options.capture_stdout) ::dup2(out_pipe[1], 1);
    if (options.capture_stderr) ::dup2(err_pipe[1], 2);
    // Opened before the change of folder, so a relative path counts from the test runner's folder.
    if (options.stdin_path) {
      const int input = ::open(options.stdin_path->c_str(), O_RDONLY);
      if (input < 0) ChildFail("stdin");
      ::dup2(input, 0);
      ::close(input);
    }
    // Set first and unset second, so a name on both lists ends up unset.
    for (const auto& [name, value] : options.environment) ::setenv(name.c_str(), value.c_str(), 1);
    for (const std::string& name : options.unset) ::unsetenv(name.c_str());
    if (!options.working_directory.empty() && ::chdir(options.working_directory.c_str()) != 0)
      ChildFail("chdir");
    // The test runner may ignore or block signals; the program starts afresh.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // An ignored signal would stay ignored across the exec. The kernel refuses the change for
    // SIGKILL and SIGSTOP, which does no harm.
    for (int number = 1; number < NSIG; ++number) ::signal(number, SIG_DFL);
    if (options.job_control) RunUnderJobControl(argv.data());
    ::execv(argv[0], argv.data());
    ChildFail("exec");
  }
  ::close(slave);
  // The parent gives up its copy of the write end; while it held one, the pipe would never report
  // its end.
  if (options.capture_stdout) {
    ::close(out_pipe[1]);
    stdout_pipe_ = out_pipe[0];
    ::fcntl(stdout_pipe_, F_SETFL, O_NONBLOCK);
  }
  if (options.capture_stderr) {
    ::close(err_pipe[1]);
    stderr_pipe_ = err_pipe[0];
    ::fcntl(stderr_pipe_, F_SETFL, O_NONBLOCK);
  }
  ::fcntl(master_, F_SETFL, O_NONBLOCK);
}

PtySession::~PtySession() {
  // Only a child not yet reaped is killed, since a reaped pid may already belong to another
  // process. The wait afterwards leaves no zombie.
  if (pid_ > 0 && !status_) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  for (int descriptor : {master_, stdout_pipe_, stderr_pipe_})
    if (descriptor >= 0) ::close(descriptor);
}

void PtySession::Send(std::string_view bytes) {
  // A write may take only part of the bytes, so the rest is sent in further rounds. After HangUp
  // nothing is sent.
  while (!bytes.empty() && master_ >= 0) {
    const ssize_t written = ::write(master_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && (errno == EAGAIN || errno == EINTR)) {
      ReadAvailable(10);  // the program must read for the pty to take more
    } else {
      return;
    }
  }
}

void PtySession::SendLoneEsc() {
  Send("\x1b");
  // Longer than the keyboard's 100 ms wait for the rest of a sequence.
  Pump(250ms);
}

void PtySession::Answer(std::string request, std::string reply) {
  // Scanning starts at 0, so a request that is already in the output is answered at once.
  answers_.push_back({std::move(request), std::move(reply), 0});
  CheckAnswers();
}

void PtySession::CheckAnswers() {
  for (Answering& answering : answers_) {
    for (;;) {
      const std::size_t found = output_.find(answering.request, answering.scanned);
      if (found == std::string::npos) {
        // Keeps back one byte less than the request's length, in case a request has arrived only
        // in part. With 10 bytes of output and a request of 4, the next search starts at 7.
        if (output_.size() >= answering.request.size())
          answering.scanned =
              std::max(answering.scanned, output_.size() - answering.request.size() + 1);
        break;
      }
      // Moved on before the reply is sent: Send may read and come back into this function, which
      // would otherwise answer the same request twice.
      answering.scanned = found + answering.request.size();
      Send(answering.reply);
    }
  }
}

void PtySession::ReadAvailable(int timeout_ms) {
  pollfd watched[3];
  nfds_t count = 0;
  // Descriptors already closed are -1 and left out.
  for (int descriptor : {master_, stdout_pipe_, stderr_pipe_})
    if (descriptor >= 0) watched[count++] = {descriptor, POLLIN, 0};
  if (count == 0) return;
  if (::poll(watched, count, timeout_ms) <= 0) return;
  for (nfds_t index = 0; index < count; ++index) {
    // Any event counts, not just POLLIN, because a hang-up may be reported alone and must still
    // lead to the read that finds the end.
    if (watched[index].revents == 0) continue;
    // A reference to the member itself, so that closing a finished pipe below also marks it as
    // closed for later calls.
    int& descriptor = watched[index].fd == master_        ? master_
                      : watched[index].fd == stdout_pipe_ ? stdout_pipe_
                                                          : stderr_pipe_;
    std::string& text = descriptor == master_        ? output_
                        : descriptor == stdout_pipe_ ? stdout_
                                                     : stderr_;
    // A pipe is closed at its end, but the master stays open so that ModeNow can still ask for the
    // terminal's mode.
    if (!ReadInto(descriptor, text) && descriptor != master_) {
      ::close(descriptor);
      descriptor = -1;
    }
  }
  CheckAnswers();
}

void PtySession::ReadRemaining() {
  // One read takes at most a few kilobytes of the pty: an ended program's
  // last lines may wait behind a frame it wrote just before.
  for (;;) {
    // Repeats until a round brings no new byte in any of the three texts.
    const std::size_t before = output_.size() + stdout_.size() + stderr_.size();
    ReadAvailable(0);
    if (output_.size() + stdout_.size() + stderr_.size() == before) return;
  }
}

bool PtySession::WaitFor(std::string_view text, std::chrono::milliseconds deadline,
                         std::size_t from) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    if (output_.size() >= from && output_.find(text, from) != std::string::npos) return true;
    const int left = MillisecondsLeft(until);
    if (left == 0) return false;
    // The program has ended, so no more will come: what is left is drained and searched one last
    // time without waiting for the deadline.
    if (status_) {
      ReadRemaining();
      return output_.find(text, from) != std::string::npos;
    }
    // Waits in slices of at most 20 ms, so that the program's end is noticed soon even when it
    // writes nothing.
    ReadAvailable(std::min(left, 20));
    if (!status_) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        // A program ended by a signal gets code -1 and the signal's number; one that exited gets
        // its code and signal 0.
        status_ = WIFSIGNALED(status) ? ExitStatus{-1, WTERMSIG(status)}
                                      : ExitStatus{WEXITSTATUS(status), 0};
      }
    }
  }
}

void PtySession::Pump(std::chrono::milliseconds duration) {
  const auto until = std::chrono::steady_clock::now() + duration;
  while (int left = MillisecondsLeft(until)) ReadAvailable(left);
}

std::optional<ExitStatus> PtySession::WaitExit(std::chrono::milliseconds deadline) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  while (!status_) {
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      status_ = WIFSIGNALED(status) ? ExitStatus{-1, WTERMSIG(status)}
                                    : ExitStatus{WEXITSTATUS(status), 0};
      break;
    }
    // Checked after the waitpid, so a zero deadline still notices a program that has already
    // ended.
    if (MillisecondsLeft(until) == 0) return std::nullopt;
    ReadAvailable(10);
  }
  // What the program wrote last is still in the pty and the pipes.
  for (int round = 0; round < 100; ++round) {
    const std::size_t before = output_.size() + stdout_.size() + stderr_.size();
    // The first round waits a little longer for late output. The limit of 100 rounds keeps a
    // surviving process that goes on writing from holding the test up for good.
    ReadAvailable(round == 0 ? 20 : 5);
    if (output_.size() + stdout_.size() + stderr_.size() == before) break;
  }
  return status_;
}

termios PtySession::ModeNow() const {
  termios mode{};
  // After HangUp there is no terminal to ask, and the mode returned is all zeros.
  if (master_ >= 0) ::tcgetattr(master_, &mode);
  return mode;
}

void PtySession::Resize(unsigned short columns, unsigned short rows, unsigned short pixel_width,
                        unsigned short pixel_height) {
  // winsize lists rows before columns, the reverse of the parameters. A changed size makes the
  // kernel send SIGWINCH to the foreground group.
  winsize size{rows, columns, pixel_width, pixel_height};
  ::ioctl(master_, TIOCSWINSZ, &size);
}

void PtySession::Signal(int signal_number) {
  if (pid_ > 0 && !status_) ::kill(pid_, signal_number);
}

void PtySession::HangUp() {
  // Closing the only master side hangs the terminal up for the program. The -1 keeps later calls
  // from using the old number.
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

bool SameMode(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

bool IsRawWithSignals(const termios& mode) {
  // Keys arrive one by one, without echo, and Enter stays a carriage return, while Ctrl-C still
  // raises a signal and output is still processed.
  return (mode.c_lflag & (ECHO | ICANON)) == 0 && (mode.c_lflag & ISIG) != 0 &&
         (mode.c_iflag & ICRNL) == 0 && (mode.c_oflag & OPOST) != 0;
}

std::string Printable(std::string_view bytes) {
  std::string text;
  for (char byte : bytes) {
    const auto value = static_cast<unsigned char>(byte);
    // A backslash is doubled so that it can't be mistaken for the start of an escape; the byte
    // 0x1B becomes \x1B.
    if (value == '\\') {
      text += "\\\\";
    } else if (value >= 0x20 && value < 0x7F) {
      text += byte;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", value);
      text += escaped;
    }
  }
  return text;
}

}  // namespace gav::testing
