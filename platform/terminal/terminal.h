// The controlling terminal as gav's console and keyboard.
//
// Terminal owns /dev/tty (never standard input or output, so redirecting them
// changes nothing on the screen). From Open to destruction the terminal is in
// raw mode with two things kept from the mode it was found in: ISIG, so the
// terminal's own interrupt character (Ctrl-C) raises SIGINT, the break
// request, Ctrl-Z raises SIGTSTP and Ctrl-\ SIGQUIT; and OPOST, so output is
// processed as the user's terminal expects. The mode found at open is given
// back on every way out: destruction, exit(), a crash or quit signal (the
// handler restores it before the default action ends the program), and for
// the time the program is stopped by Ctrl-Z.
//
// The signals themselves are the signal watch's (platform/posix/signal_watch.h),
// which the wiring starts with the terminal's answers below:
//   hand back                 on a stop, a crash or quit signal, at exit:
//                             the registered screen modes left, the mode
//                             found at open restored.
//   take again                after the stop (or at once where it cannot
//                             happen): raw mode and the screen modes taken
//                             again, a redraw requested.
//   hang-up                   a SIGHUP that finds the terminal hung up marks
//                             it gone: writes to it are dropped from then on.
//                             One that finds it still there (kill -HUP) is a
//                             break like SIGTERM.
//   resize                    SIGWINCH: a redraw requested.
//
// A redraw request is delivered in normal context, never from a handler: the
// keyboard's wait calls the handler set by SetRedrawHandler.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/key_source.h"
#include "platform/terminal/key_decoder.h"

namespace gav {

// The terminal's answers to the signal watch, for its SignalHooks. Each is
// async-signal-safe and leaves the terminal alone while none is open.
void HandTerminalBack();
void TakeTerminalAgain();
void NoteTerminalHangUp();
void RequestTerminalRedraw();

struct TerminalSize {
  int columns = 0;
  int rows = 0;
  int pixel_width = 0;  // 0 when the terminal does not say
  int pixel_height = 0;
};

class Terminal : public KeySource {
 public:
  // The controlling terminal in raw mode, or null when the process has none.
  static std::unique_ptr<Terminal> Open();
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // The /dev/tty descriptor, readable when input waits.
  int Descriptor() const { return descriptor_; }

  // Writes bytes exactly as given, in one write where the terminal takes them
  // so. Meant for the sequences gav itself sends (graphics, screen modes).
  // Dropped once the terminal has hung up.
  void WriteRaw(std::string_view bytes);

  // Writes the request in one write, then collects the terminal's replies
  // until one for which `last` is true has come or timeout_ms has passed.
  // Returns every reply collected, in order (each a whole control sequence or
  // control string, ESC included). Keys typed meanwhile are kept for the
  // keyboard, in order. An empty result: the terminal did not answer.
  using ReplyTest = std::function<bool(std::string_view reply)>;
  std::vector<std::string> Query(std::string_view request, const ReplyTest& last, int timeout_ms);

  // The bytes that end a line on the screen: "\r\n", or "\n" where the
  // terminal's own output processing adds the carriage return (ONLCR), so the
  // screen always gets exactly CR LF.
  std::string_view LineEnd() const { return adds_carriage_return_ ? "\n" : "\r\n"; }

  // The size from TIOCGWINSZ, pixels included when the terminal reports them.
  std::optional<TerminalSize> Size() const;

  // Screen modes the graphics display enters (alternate screen, hidden
  // cursor): `leave` is written, from signal handlers too, whenever the
  // terminal is handed back (stop, crash, quit, destruction while still
  // registered); `enter` when it is taken again after a stop. At most
  // kScreenModeSlots at once, each string at most kScreenModeBytes; returns a
  // handle for UnregisterScreenMode, or -1 when there is no room.
  static constexpr int kScreenModeSlots = 4;
  static constexpr std::size_t kScreenModeBytes = 64;
  int RegisterScreenMode(std::string_view enter, std::string_view leave);
  void UnregisterScreenMode(int handle);

  // Called (in normal context) from the keyboard's wait after a resize or a
  // resume from a stop, so whoever shows graphics on the terminal redraws.
  using RedrawHandler = std::function<void()>;
  void SetRedrawHandler(RedrawHandler handler) { redraw_handler_ = std::move(handler); }
  // Runs the redraw handler if a resize or resume arrived since the last call.
  void ServiceRedraw();

  // Key input. ReadInput reads what the terminal has sent without waiting and
  // moves the decoded key bytes (and those kept by Query) into `keys`. It
  // returns false once the terminal is gone (hung up, end of input).
  bool ReadInput(std::deque<std::uint8_t>& keys);
  // Milliseconds until a lone Esc (or an unfinished sequence) times out, or -1
  // when nothing waits for a follow-up.
  int PendingTimeoutMs() const;
  // Ends what waits for a follow-up if its time has passed, e.g. a lone Esc.
  void ExpirePending(std::deque<std::uint8_t>& keys);
  bool Gone() const override;

  // As the keyboard's key source: the descriptor, the lone Esc's wait, the
  // decoded keys, a redraw before each wait.
  int EventDescriptor() override { return descriptor_; }
  int WaitLimitMs() override { return PendingTimeoutMs(); }
  void Pump(std::deque<std::uint8_t>& keys, bool& break_request) override;
  void Idle() override { ServiceRedraw(); }

  // How long a lone Esc waits for the rest of a sequence.
  static constexpr std::chrono::milliseconds kEscapeWait{100};

 private:
  Terminal(int descriptor, bool adds_carriage_return);
  // Reads what waits on the descriptor into the decoder; false when gone.
  bool Drain();
  void TakeDecoded(std::deque<std::uint8_t>& keys);

  int descriptor_;
  KeyDecoder decoder_;
  std::deque<std::uint8_t> kept_keys_;
  std::vector<std::string> unclaimed_replies_;
  std::chrono::steady_clock::time_point pending_since_{};
  bool adds_carriage_return_;
  bool end_of_input_ = false;
  RedrawHandler redraw_handler_;
};

// The 80-column teletype on the terminal; see platform/console.h. Written
// with write(2) at once, no buffering. Clearing the screen scrolls what it
// shows into the terminal's history before homing the cursor.
class TerminalConsole : public Console {
 public:
  // The rows scrolled away by ClearScreen on a terminal that tells no size.
  static constexpr int kTextRowsWhenUntold = 25;

  explicit TerminalConsole(Terminal& terminal) : terminal_(terminal) {}
  void Write(std::string_view text) override;
  void NewLine() override;
  void CursorBack() override;
  void ClearScreen() override;

 private:
  Terminal& terminal_;
  int column_ = 0;
};

}  // namespace gav
