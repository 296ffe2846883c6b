#include "wiring/linux/display_choice.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/null_display.h"
#include "platform/headless/record_display.h"
#include "platform/png/png_writer.h"
#include "platform/terminal/terminal.h"
#include "wiring/linux/key_queue.h"
#include "wiring/linux/notice_board.h"
#if GAV_HAVE_WINDOW
#include "platform/terminal/graphics/symbol_frames.h"
#include "platform/terminal/graphics/terminal_display.h"
#include "platform/window/window_console.h"
#include "platform/window/window_display.h"
#include "wiring/linux/display_chain.h"
#endif

namespace gav {

#if GAV_HAVE_WINDOW
namespace {

bool GraphicalSession() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

}  // namespace
#endif

bool WindowIsTheDisplay(const Settings& settings) {
#if GAV_HAVE_WINDOW
  return settings.display == DisplayKind::kWindow ||
         (settings.display == DisplayKind::kAuto && GraphicalSession());
#else
  (void)settings;
  return false;
#endif
}

std::unique_ptr<Display> ChooseDisplay(const Settings& settings, Terminal* terminal,
                                       KeyQueue& keyboard, NoticeBoard& notices,
                                       RecordingFault recording_fault,
                                       std::unique_ptr<Console>* window_console) {
  switch (settings.display) {
    case DisplayKind::kNone:
      return std::make_unique<NullDisplay>();
    case DisplayKind::kRecord:
      return std::make_unique<RecordDisplay>(settings.record_directory, std::move(recording_fault));
    case DisplayKind::kAuto:
    case DisplayKind::kWindow:
    case DisplayKind::kTerminal:
      break;
  }
#if GAV_HAVE_WINDOW
  std::vector<FallbackDisplay::Choice> choices;
  const bool window_named = settings.display == DisplayKind::kWindow;
  const bool terminal_named = settings.display == DisplayKind::kTerminal;
  if (window_console != nullptr || WindowIsTheDisplay(settings)) {
    auto window =
        WindowDisplay::Create([&keyboard](KeySource* source) { keyboard.SetSecondSource(source); });
    if (window_console != nullptr) *window_console = std::make_unique<WindowConsole>(*window);
    choices.push_back({"window", std::move(window), window_named});
  }
  if (terminal != nullptr) {
    choices.push_back({"terminal",
                       std::make_unique<TerminalDisplay>(
                           *terminal, settings.terminal_graphics, DefaultPngEncoder(),
                           SymbolStyle{settings.terminal_colors, settings.terminal_symbols}),
                       terminal_named});
  } else if (terminal_named) {
    std::fputs("gav: GAV_DISPLAY=terminal: there is no terminal; nothing is shown\n", stderr);
  }
  choices.push_back({"none", std::make_unique<NullDisplay>(), false});
  return std::make_unique<FallbackDisplay>(
      std::move(choices), [&notices](std::string_view line) { notices.Post(line); });
#else
  (void)terminal;
  (void)keyboard;
  (void)window_console;
  (void)notices;
  if (settings.display != DisplayKind::kAuto) {
    std::fputs("gav: this build has no window or terminal graphics; nothing is shown\n", stderr);
  }
  return std::make_unique<NullDisplay>();
#endif
}

SymbolsCheck TerminalSymbolsCheck() {
#if GAV_HAVE_WINDOW
  return CheckSymbols;
#else
  return nullptr;
#endif
}

}  // namespace gav
