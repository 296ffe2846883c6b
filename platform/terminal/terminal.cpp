/*
 * Holds the controlling terminal in raw mode, turns its input into keys and replies, and restores
 * the mode it was found in. What signal handlers need sits in plain file-scope variables, guarded
 * by active_descriptor; the decoder and its queues belong to the Terminal object. Drain feeds each
 * read to the decoder and sorts the result into kept_keys_ and unclaimed_replies_. ReadInput then
 * passes the keys on and drops the replies, while Query collects the replies and leaves the keys
 * for a later ReadInput. A redraw is only flagged by TakeTerminalAgain and RequestTerminalRedraw;
 * ServiceRedraw runs it.
 */
#include "platform/terminal/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace gav {
namespace {

// What the signal handlers reach. The handlers may run at any moment, so the
// state is plain storage written before the descriptor that publishes it.
volatile sig_atomic_t hung_up = 0;
volatile sig_atomic_t redraw_wanted = 0;

// Negative while no terminal is open, which makes HandBack and TakeAgain return without touching
// anything.
volatile sig_atomic_t active_descriptor = -1;
termios found_mode{};
termios raw_mode{};

struct ScreenModeSlot {
  volatile sig_atomic_t in_use = 0;
  std::size_t enter_length = 0;
  std::size_t leave_length = 0;
  char enter[Terminal::kScreenModeBytes] = {};
  char leave[Terminal::kScreenModeBytes] = {};
};
ScreenModeSlot screen_modes[Terminal::kScreenModeSlots];

// write(2) until done or failed. Apart from platform/write_all.h because it
// is called from signal handlers and waits out a full terminal.
void WriteAllSignalSafe(int descriptor, const char* bytes, std::size_t length) {
  // Counts tries in a row without progress; a write that takes bytes resets it. A full terminal
  // that takes nothing is given up after 64 polls of 100 ms, about 6.4 seconds, and the rest of
  // the bytes is dropped.
  int attempts = 0;
  while (length > 0 && attempts < 64) {
    const ssize_t written = ::write(descriptor, bytes, length);
    if (written > 0) {
      bytes += written;
      length -= static_cast<std::size_t>(written);
      attempts = 0;
    } else if (written < 0 && errno == EAGAIN) {
      pollfd out{descriptor, POLLOUT, 0};
      ::poll(&out, 1, 100);
      ++attempts;
    } else if (written < 0 && errno == EINTR) {
      ++attempts;
    } else {
      return;
    }
  }
}

// Hands the terminal back as it was found: screen modes left, mode restored.
void HandBack() {
  const int descriptor = active_descriptor;
  if (descriptor < 0) return;
  if (!hung_up) {
    for (const ScreenModeSlot& slot : screen_modes) {
      if (slot.in_use) WriteAllSignalSafe(descriptor, slot.leave, slot.leave_length);
    }
  }
  ::tcsetattr(descriptor, TCSANOW, &found_mode);
}

void TakeAgain() {
  const int descriptor = active_descriptor;
  if (descriptor < 0) return;
  ::tcsetattr(descriptor, TCSANOW, &raw_mode);
  if (!hung_up) {
    for (const ScreenModeSlot& slot : screen_modes) {
      if (slot.in_use) WriteAllSignalSafe(descriptor, slot.enter, slot.enter_length);
    }
  }
}

// True when the terminal has really hung up. A SIGHUP alone does not say so:
// it may be sent by hand or by a parent while the terminal is still there,
// and then the screen and the break line are owed to it like after SIGTERM.
bool TerminalHungUp() {
  const int descriptor = active_descriptor;
  if (descriptor < 0) return true;
  pollfd out{descriptor, POLLOUT, 0};
  // A zero timeout only looks: a terminal that is merely full reports no events and counts as
  // still there.
  return ::poll(&out, 1, 0) < 0 || (out.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

termios MakeRaw(const termios& found) {
  termios raw = found;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
  // ISIG stays: Ctrl-C, Ctrl-Z and Ctrl-\ raise their signals. OPOST stays.
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  raw.c_lflag |= ISIG;
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  // A read returns as soon as one byte is there and does not time out empty, so Drain can take a
  // count of 0 as end of input.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

// Rounds up, so 0.3 ms left gives 1 and a result of 0 means the deadline has passed; rounding down
// would make poll spin through the last fraction.
int MillisecondsLeft(std::chrono::steady_clock::time_point deadline) {
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

bool Readable(int descriptor, int timeout_ms) {
  pollfd in{descriptor, POLLIN, 0};
  const int ready = ::poll(&in, 1, timeout_ms);
  // Hang-up and error count as readable so that Drain runs and learns of the end from read.
  return ready > 0 && (in.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

}  // namespace

void HandTerminalBack() {
  HandBack();
}

void TakeTerminalAgain() {
  TakeAgain();
  redraw_wanted = 1;
}

void NoteTerminalHangUp() {
  if (TerminalHungUp()) hung_up = 1;
}

void RequestTerminalRedraw() {
  redraw_wanted = 1;
}

std::unique_ptr<Terminal> Terminal::Open() {
  const int descriptor = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (descriptor < 0) return nullptr;
  termios found{};
  if (::tcgetattr(descriptor, &found) != 0) {
    ::close(descriptor);
    return nullptr;
  }
  // Published for the handlers before the descriptor that makes them act.
  found_mode = found;
  raw_mode = MakeRaw(found);
  // Set before raw mode is entered, so a signal between the two steps still restores found_mode.
  active_descriptor = descriptor;
  ::tcsetattr(descriptor, TCSANOW, &raw_mode);
  // ONLCR acts only under OPOST, so both must be set; MakeRaw leaves c_oflag alone, so the answer
  // holds in raw mode too.
  const bool adds_carriage_return = (found.c_oflag & OPOST) != 0 && (found.c_oflag & ONLCR) != 0;
  return std::unique_ptr<Terminal>(new Terminal(descriptor, adds_carriage_return));
}

Terminal::Terminal(int descriptor, bool adds_carriage_return)
    : descriptor_(descriptor), adds_carriage_return_(adds_carriage_return) {}

Terminal::~Terminal() {
  HandBack();
  // Withdrawn after HandBack, which needs it, and before close, so a late handler cannot reach a
  // closed or reused descriptor number.
  active_descriptor = -1;
  for (ScreenModeSlot& slot : screen_modes) slot.in_use = 0;
  ::close(descriptor_);
}

void Terminal::WriteRaw(std::string_view bytes) {
  if (hung_up) return;
  WriteAllSignalSafe(descriptor_, bytes.data(), bytes.size());
}

bool Terminal::Gone() const {
  return end_of_input_ || hung_up != 0;
}

// Makes one read, which can block when no input waits, so callers ask Readable first. True also
// covers an interrupted read that brought nothing.
bool Terminal::Drain() {
  char bytes[4096];
  const ssize_t count = ::read(descriptor_, bytes, sizeof bytes);
  if (count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN)) {
    end_of_input_ = true;
    return false;
  }
  if (count < 0) return true;
  const bool was_pending = decoder_.Pending();
  DecodedInput decoded;
  decoder_.Feed(std::string_view(bytes, static_cast<std::size_t>(count)), decoded);
  // The wait starts when something becomes pending, and again when this read completed a key or
  // reply and left a new remainder. Bytes that only lengthen an unfinished sequence do not extend
  // its time.
  if (decoder_.Pending() && (!was_pending || !decoded.keys.empty() || !decoded.replies.empty()))
    pending_since_ = std::chrono::steady_clock::now();
  kept_keys_.insert(kept_keys_.end(), decoded.keys.begin(), decoded.keys.end());
  unclaimed_replies_.insert(unclaimed_replies_.end(), decoded.replies.begin(),
                            decoded.replies.end());
  return true;
}

void Terminal::TakeDecoded(std::deque<std::uint8_t>& keys) {
  keys.insert(keys.end(), kept_keys_.begin(), kept_keys_.end());
  kept_keys_.clear();
  // Replies nobody waits for (late answers to a timed-out query) are dropped.
  unclaimed_replies_.clear();
}

void Terminal::Pump(std::deque<std::uint8_t>& keys, bool&) {
  ReadInput(keys);
  ExpirePending(keys);
}

bool Terminal::ReadInput(std::deque<std::uint8_t>& keys) {
  // Bounded, so a terminal that never stops sending cannot hold the caller.
  for (int round = 0; round < 64 && !Gone() && Readable(descriptor_, 0); ++round) {
    if (!Drain()) break;
  }
  TakeDecoded(keys);
  return !Gone();
}

int Terminal::PendingTimeoutMs() const {
  if (!decoder_.Pending()) return -1;
  return MillisecondsLeft(pending_since_ + kEscapeWait);
}

void Terminal::ExpirePending(std::deque<std::uint8_t>& keys) {
  if (!decoder_.Pending() || PendingTimeoutMs() > 0) return;
  DecodedInput decoded;
  decoder_.Expire(decoded);
  keys.insert(keys.end(), kept_keys_.begin(), kept_keys_.end());
  kept_keys_.clear();
  keys.insert(keys.end(), decoded.keys.begin(), decoded.keys.end());
}

std::vector<std::string> Terminal::Query(std::string_view request, const ReplyTest& last,
                                         int timeout_ms) {
  std::vector<std::string> replies;
  // Late answers to an earlier query must not pass for answers to this one.
  unclaimed_replies_.clear();
  WriteRaw(request);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!Gone()) {
    int wait = MillisecondsLeft(deadline);
    const int pending = PendingTimeoutMs();
    // With 500 ms left for the query and 40 ms for a lone Esc, the poll waits 40, so the Esc
    // expires on time.
    if (pending >= 0) wait = std::min(wait, pending);
    if (Readable(descriptor_, wait) && !Drain()) break;
    if (decoder_.Pending() && PendingTimeoutMs() == 0) {
      DecodedInput decoded;
      decoder_.Expire(decoded);
      kept_keys_.insert(kept_keys_.end(), decoded.keys.begin(), decoded.keys.end());
    }
    for (std::string& reply : unclaimed_replies_) {
      replies.push_back(std::move(reply));
      // An empty `last` collects until the deadline. After a match, further replies from the same
      // read are dropped.
      if (last && last(replies.back())) {
        unclaimed_replies_.clear();
        return replies;
      }
    }
    unclaimed_replies_.clear();
    if (MillisecondsLeft(deadline) == 0) break;
  }
  return replies;
}

std::optional<TerminalSize> Terminal::Size() const {
  winsize size{};
  if (::ioctl(descriptor_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0)
    return std::nullopt;
  return TerminalSize{size.ws_col, size.ws_row, size.ws_xpixel, size.ws_ypixel};
}

int Terminal::RegisterScreenMode(std::string_view enter, std::string_view leave) {
  if (enter.size() > kScreenModeBytes || leave.size() > kScreenModeBytes) return -1;
  for (int handle = 0; handle < kScreenModeSlots; ++handle) {
    ScreenModeSlot& slot = screen_modes[handle];
    if (slot.in_use) continue;
    std::memcpy(slot.enter, enter.data(), enter.size());
    std::memcpy(slot.leave, leave.data(), leave.size());
    slot.enter_length = enter.size();
    slot.leave_length = leave.size();
    // Set last, after the strings and lengths a handler would use.
    slot.in_use = 1;
    return handle;
  }
  return -1;
}

void Terminal::UnregisterScreenMode(int handle) {
  if (handle >= 0 && handle < kScreenModeSlots) screen_modes[handle].in_use = 0;
}

void Terminal::ServiceRedraw() {
  if (!redraw_wanted) return;
  // Cleared before the handler runs, so a resize arriving during the redraw is served by the next
  // call.
  redraw_wanted = 0;
  if (redraw_handler_) redraw_handler_();
}

}  // namespace gav
