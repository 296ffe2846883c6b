// A tiny program over the terminal console and keyboard, run on a pty by
// terminal_pty_test.cpp.
//
//   terminal_probe keys [screen]   "ready", then each key as [XX]; q ends (0),
//                                  ! crashes, @ aborts, # calls exit(7) with
//                                  nothing unwound. "screen" first enters a
//                                  registered screen mode. A redraw request
//                                  writes <redraw>.
//   terminal_probe text ARG...     each ARG written: hex bytes, or NL, BS, CLS
//   terminal_probe query           on the key g, asks ESC[c, writes the replies
//                                  then the keys typed meanwhile; q ends
//   terminal_probe headless        the console and keyboard of a run without
//                                  a terminal
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/headless/headless_console.h"
#include "platform/terminal/terminal.h"
#include "runtime/console_io.h"
#include "runtime/program_end.h"
#include "wiring/linux/key_queue.h"

namespace {

constexpr std::string_view kEnterScreen = "\x1b[?1049h\x1b[?25l";
constexpr std::string_view kLeaveScreen = "\x1b[?25h\x1b[?1049l";

std::string Hex(std::uint8_t byte) {
  char text[8];
  std::snprintf(text, sizeof text, "[%02X]", byte);
  return text;
}

std::string FromHex(std::string_view hex) {
  std::string bytes;
  for (std::size_t at = 0; at + 1 < hex.size(); at += 2)
    bytes += static_cast<char>(std::stoi(std::string(hex.substr(at, 2)), nullptr, 16));
  return bytes;
}

// A real fault, not a raised signal: the handler's return must end the program.
// The sanitizers would report the store before it faults.
__attribute__((no_sanitize("undefined", "address"))) void Fault() {
  volatile int* nowhere = nullptr;
  *nowhere = 1;
}

int Keys(gav::Terminal& terminal, bool screen) {
  gav::TerminalConsole console(terminal);
  gav::KeyQueue keyboard(&terminal);
  gav::ConsolePort port{keyboard, console};
  if (screen) {
    terminal.RegisterScreenMode(kEnterScreen, kLeaveScreen);
    terminal.WriteRaw(kEnterScreen);
  }
  terminal.SetRedrawHandler([&] { console.Write("<redraw>"); });
  gav::WriteText(port, "ready");
  gav::EndLine(port);
  for (;;) {
    const std::uint8_t key = gav::ReadKey(port);
    gav::WriteText(port, Hex(key));
    if (key == 'q') {
      if (screen) terminal.WriteRaw(kLeaveScreen);
      return 0;
    }
    if (key == '!') Fault();
    if (key == '@') std::abort();
    if (key == '#') std::exit(7);
  }
}

int Text(gav::Terminal& terminal, int argc, char** argv) {
  gav::TerminalConsole console(terminal);
  for (int index = 2; index < argc; ++index) {
    const std::string_view word = argv[index];
    if (word == "NL") {
      console.NewLine();
    } else if (word == "BS") {
      console.CursorBack();
    } else if (word == "CLS") {
      console.ClearScreen();
    } else {
      console.Write(FromHex(word));
    }
  }
  return 0;
}

int Query(gav::Terminal& terminal) {
  gav::TerminalConsole console(terminal);
  gav::KeyQueue keyboard(&terminal);
  gav::ConsolePort port{keyboard, console};
  gav::WriteText(port, "ready");
  gav::EndLine(port);
  while (gav::ReadKey(port) != 'g') {
  }
  const std::vector<std::string> replies = terminal.Query("\x1b[c", gav::IsDeviceAttributes, 3000);
  gav::WriteText(port, "replies ");
  gav::WriteText(port, std::to_string(replies.size()));
  gav::WriteText(port, ":");
  for (const std::string& reply : replies) {
    gav::WriteText(port, " ");
    gav::WriteText(port, std::string_view(reply).substr(1));
  }
  gav::EndLine(port);
  for (;;) {
    const std::uint8_t key = gav::ReadKey(port);
    gav::WriteText(port, Hex(key));
    if (key == 'q') return 0;
  }
}

int Headless() {
  gav::HeadlessConsole console;
  gav::KeyQueue keyboard(nullptr);
  gav::ConsolePort port{keyboard, console};
  gav::WriteText(port, "headless");
  gav::EndLine(port);
  gav::ReadKey(port);
  return 0;
}

int Run(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode == "headless") return Headless();
  const std::unique_ptr<gav::Terminal> terminal = gav::Terminal::Open();
  if (!terminal) {
    std::fputs("no terminal\n", stderr);
    return 3;
  }
  if (mode == "keys") return Keys(*terminal, argc > 2 && std::string_view(argv[2]) == "screen");
  if (mode == "text") return Text(*terminal, argc, argv);
  if (mode == "query") return Query(*terminal);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // The crash rows must not leave core files behind.
  const rlimit no_core{0, 0};
  ::setrlimit(RLIMIT_CORE, &no_core);
  try {
    return Run(argc, argv);
  } catch (const gav::ProgramExit& exit) {
    return exit.code;
  }
}
