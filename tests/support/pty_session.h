// A program run on a pseudo-terminal of its own, as a user would run it.
//
// The pty becomes the program's controlling terminal (it is a session
// leader), so /dev/tty is the pty. The test types bytes, reads everything the
// program wrote to the terminal, answers terminal queries, and waits for the
// exit with a deadline. Standard output and standard error go to the pty
// unless captured, in which case each is kept apart in a string. The pty's
// mode can be read at any time from the test's side (Linux shares one mode
// between both ends), so a test compares the mode before the start with the
// mode after the end.
//
// With job_control the program runs in a process group of its own under a
// small stand-in for a job-control shell, the only setting in which Ctrl-Z
// stops a program: when the program stops, the stand-in takes the terminal,
// writes "[stopped]" and a line end and waits for a line; a line typed then (any text
// and "\n") gives the terminal back and continues the program. The exit code
// is the program's, or 128 + the signal that ended it.
//
// Every wait has a deadline; the destructor kills a program still running.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gav::testing {

using namespace std::chrono_literals;

struct PtyOptions {
  std::vector<std::string> argv;                                 // argv[0]: the program's path
  std::vector<std::pair<std::string, std::string>> environment;  // set in the child
  std::vector<std::string> unset;                                // removed in the child
  std::string working_directory;                                 // empty: the test's own
  bool capture_stdout = false;
  bool capture_stderr = false;
  std::optional<std::string> stdin_path;  // standard input from a file instead of the pty
  unsigned short columns = 80;
  unsigned short rows = 25;
  bool job_control = false;
};

struct ExitStatus {
  int code = -1;   // the exit code, when the program exited
  int signal = 0;  // the signal that ended it, when one did
  bool Exited() const { return signal == 0 && code >= 0; }
};

// The built gav.
std::string GavPath();

class PtySession {
 public:
  explicit PtySession(PtyOptions options);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Types bytes at the terminal.
  void Send(std::string_view bytes);
  // Types Esc and lets the program's wait for a following sequence run out
  // first: Esc and a letter sent together are Alt+letter, Esc and "[A" the
  // Up key.
  void SendLoneEsc();

  // When the program writes `request`, answer `reply`, each time it does.
  void Answer(std::string request, std::string reply);

  // Reads until everything written since byte `from` contains `text`; false
  // when the deadline passes first or the program ends without writing it.
  bool WaitFor(std::string_view text, std::chrono::milliseconds deadline = 5s,
               std::size_t from = 0);
  // Reads what comes for the given time.
  void Pump(std::chrono::milliseconds duration);

  // Everything the program wrote to the terminal so far.
  const std::string& Output() const { return output_; }
  const std::string& Stdout() const { return stdout_; }
  const std::string& Stderr() const { return stderr_; }

  // Waits for the end; nullopt when the deadline passes first.
  std::optional<ExitStatus> WaitExit(std::chrono::milliseconds deadline = 10s);

  // The pty's mode as the test started it and as it is now.
  const termios& ModeAtStart() const { return mode_at_start_; }
  termios ModeNow() const;

  // Resizes the terminal (the program gets SIGWINCH).
  void Resize(unsigned short columns, unsigned short rows, unsigned short pixel_width = 0,
              unsigned short pixel_height = 0);
  // Sends a signal to the program (the stand-in under job_control).
  void Signal(int signal_number);
  // Closes the test's end: the terminal hangs up.
  void HangUp();
  pid_t Pid() const { return pid_; }

 private:
  void ReadAvailable(int timeout_ms);
  // Reads everything an ended program left in the pty and the pipes.
  void ReadRemaining();
  void CheckAnswers();

  int master_ = -1;
  int stdout_pipe_ = -1;
  int stderr_pipe_ = -1;
  pid_t pid_ = -1;
  std::optional<ExitStatus> status_;
  termios mode_at_start_{};
  std::string output_;
  std::string stdout_;
  std::string stderr_;
  struct Answering {
    std::string request;
    std::string reply;
    std::size_t scanned = 0;
  };
  std::vector<Answering> answers_;
};

// The parts of a mode that a program may change and must give back.
bool SameMode(const termios& a, const termios& b);
// Raw as the terminal console sets it: no echo, no line editing, signals kept.
bool IsRawWithSignals(const termios& mode);
// Bytes as C escapes, for messages.
std::string Printable(std::string_view bytes);

}  // namespace gav::testing
