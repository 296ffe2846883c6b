#include "wiring/linux/display_choice.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/null_display.h"
#include "platform/headless/record_display.h"
#include "platform/png/png_writer.h"
#include "platform/terminal/terminal.h"
#include "wiring/linux/back_end_module.h"
#include "wiring/linux/display_chain.h"
#include "wiring/linux/key_queue.h"
#include "wiring/linux/notice_board.h"
#if GAV_HAVE_TERMINAL_GRAPHICS
#include "platform/terminal/graphics/terminal_graphics_module.h"
#endif
#if GAV_HAVE_WINDOW
#include "platform/window/window_module.h"
#endif

namespace gav {

#if GAV_HAVE_WINDOW || GAV_HAVE_TERMINAL_GRAPHICS
namespace {

// A display whose module (or its library) cannot be loaded is one that
// cannot be had: it fails to open, and the next one down the list stands in.
class UnloadableDisplay : public Display {
 public:
  explicit UnloadableDisplay(std::string module) : module_(std::move(module)) {}

  void Open() override {
    throw DisplayUnavailable{"its module " + module_ + ".so cannot be loaded"};
  }
  void Present(const HerculesPage&) override {}
  void Close() override {}
  void SetTitle(std::string_view) override {}

 private:
  std::string module_;
};

}  // namespace
#endif

bool WindowIsTheDisplay(const Settings& settings, const Desktop& desktop,
                        TerminalImages terminal_images) {
#if GAV_HAVE_WINDOW
  return settings.display == DisplayKind::kWindow ||
         (settings.display == DisplayKind::kAuto && desktop.Present() &&
          terminal_images == TerminalImages::kNone);
#else
  (void)settings;
  (void)desktop;
  (void)terminal_images;
  return false;
#endif
}

bool WindowIsTheConsole(const Settings& settings, bool window_is_the_display) {
  return settings.console == ConsoleKind::kWindow ||
         (settings.console == ConsoleKind::kAuto && window_is_the_display);
}

std::unique_ptr<Display> ChooseDisplay(const Settings& settings, const Desktop& desktop,
                                       Terminal* terminal, KeyQueue& keyboard, NoticeBoard& notices,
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
#if GAV_HAVE_WINDOW || GAV_HAVE_TERMINAL_GRAPHICS
  std::vector<FallbackDisplay::Choice> choices;
  const bool terminal_named = settings.display == DisplayKind::kTerminal;
  std::unique_ptr<Display> terminal_display;
  TerminalImages terminal_images = TerminalImages::kNone;
#if GAV_HAVE_TERMINAL_GRAPHICS
  if (terminal != nullptr) {
    // Without the module (or libsixel, libchafa) the terminal is a display
    // that cannot be had, and the next one down the list stands in.
    const auto* graphics = OpenModule<TerminalGraphicsModule>("terminal_graphics");
    if (graphics == nullptr) {
      terminal_display = std::make_unique<UnloadableDisplay>("terminal_graphics");
    } else {
      // The terminal's own variables (TERM, COLORTERM, TMUX, terminfo's
      // folders), read here once: the terminal display reads no environment.
      const Environment process = [](const char* name) { return std::getenv(name); };
      terminal_display = graphics->make_display(
          *terminal, settings.terminal_graphics, process, DefaultPngEncoder(),
          SymbolStyle{settings.terminal_colors, settings.terminal_symbols});
      // Only the automatic choice between window and terminal needs to know now.
      if (settings.display == DisplayKind::kAuto && desktop.Present() &&
          graphics->ask(*terminal_display) != TerminalGraphics::kSymbols)
        terminal_images = TerminalImages::kOwn;
    }
  }
#endif
#if GAV_HAVE_WINDOW
  const bool window_named = settings.display == DisplayKind::kWindow;
  const bool window_shows = WindowIsTheDisplay(settings, desktop, terminal_images);
  const bool window_is_console =
      window_console != nullptr && WindowIsTheConsole(settings, window_shows);
  if (window_is_console || window_shows) {
    // Without the window's module (or SDL) the window is a display that
    // cannot be had, and the next one down the list stands in.
    const auto* window_module = OpenModule<WindowModule>("window");
    choices.push_back(
        {"window",
         window_module == nullptr
             ? std::make_unique<UnloadableDisplay>("window")
             : window_module->make_window(
                   [&keyboard](KeySource* source) { keyboard.SetSecondSource(source); }, desktop,
                   window_is_console ? window_console : nullptr),
         window_named});
  }
#else
  (void)keyboard;
  (void)window_console;
#endif
  if (terminal != nullptr) {
#if GAV_HAVE_TERMINAL_GRAPHICS
    choices.push_back({"terminal", std::move(terminal_display), terminal_named});
#else
    if (terminal_named) notices.Post("this build has no terminal graphics; nothing is shown");
#endif
  } else if (terminal_named) {
    notices.Post("GAV_DISPLAY=terminal: there is no terminal; nothing is shown");
  }
  choices.push_back({"none", std::make_unique<NullDisplay>(), false});
  return std::make_unique<FallbackDisplay>(
      std::move(choices), [&notices](std::string_view line) { notices.Post(line); });
#else
  (void)desktop;
  (void)terminal;
  (void)keyboard;
  (void)window_console;
  if (settings.display != DisplayKind::kAuto) {
    notices.Post("this build has no window or terminal graphics; nothing is shown");
  }
  return std::make_unique<NullDisplay>();
#endif
}

SymbolsCheck TerminalSymbolsCheck() {
#if GAV_HAVE_TERMINAL_GRAPHICS
  // The module is opened only for a value to read; without it no value can
  // be shown, so none is refused.
  return [](const std::string& selectors) -> std::string {
    const auto* graphics = OpenModule<TerminalGraphicsModule>("terminal_graphics");
    return graphics == nullptr ? std::string() : graphics->check_symbols(selectors);
  };
#else
  return nullptr;
#endif
}

}  // namespace gav
