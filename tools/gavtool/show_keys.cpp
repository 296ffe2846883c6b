#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/terminal/terminal.h"
#include "tools/gavtool/gavtool.h"
#include "tools/gavtool/tool_files.h"

#ifdef GAV_HAVE_WINDOW
#include <SDL2/SDL.h>

#include "platform/window/window_keys.h"
#endif

namespace gav::tool {
namespace {

// The extended keys gav knows, by PC scan code.
const char* ScanCodeName(std::uint8_t scan_code) {
  static constexpr const char* kFunctionKeys[] = {"F1", "F2", "F3", "F4", "F5",
                                                  "F6", "F7", "F8", "F9", "F10"};
  if (scan_code >= 0x3B && scan_code <= 0x44) return kFunctionKeys[scan_code - 0x3B];
  switch (scan_code) {
    case 0x47:
      return "Home";
    case 0x48:
      return "Up";
    case 0x49:
      return "PgUp";
    case 0x4B:
      return "Left";
    case 0x4C:
      return "pad 5";
    case 0x4D:
      return "Right";
    case 0x4F:
      return "End";
    case 0x50:
      return "Down";
    case 0x51:
      return "PgDn";
    case 0x52:
      return "Ins";
    case 0x53:
      return "Del";
    default:
      break;
  }
  //   Q W E R T Y U I O P = 10h..19h, A S D F G H J K L = 1Eh..26h,
  //   Z X C V B N M = 2Ch..32h
  static constexpr char kRows[][11] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  static constexpr std::uint8_t kRowStarts[] = {0x10, 0x1E, 0x2C};
  static char alt_name[] = "Alt+?";
  for (int row = 0; row < 3; ++row) {
    const std::string_view letters = kRows[row];
    if (scan_code >= kRowStarts[row] && scan_code < kRowStarts[row] + letters.size()) {
      alt_name[4] = letters[scan_code - kRowStarts[row]];
      return alt_name;
    }
  }
  return "";
}

std::string CharacterName(std::uint8_t byte) {
  switch (byte) {
    case 0x08:
      return "Backspace";
    case 0x09:
      return "Tab";
    case 0x0D:
      return "Enter";
    case 0x1B:
      return "Esc";
    case 0x20:
      return "Space";
    default:
      break;
  }
  if (byte < 0x20) return std::string("Ctrl+") + static_cast<char>('@' + byte);
  if (byte < 0x7F) return std::string("'") + static_cast<char>(byte) + "'";
  return "";
}

// One line per key: "41h       'A'" or "00h 48h   Up".
void ShowKey(const std::vector<std::uint8_t>& code) {
  char text[64];
  if (code.size() == 2) {
    std::snprintf(text, sizeof text, "00h %02Xh   %s", code[1], ScanCodeName(code[1]));
  } else {
    std::snprintf(text, sizeof text, "%02Xh       %s", code[0], CharacterName(code[0]).c_str());
  }
  std::printf("%s\n", text);
  std::fflush(stdout);
}

constexpr const char* kKeysIntro = "Press keys to see the codes gav reads; Ctrl-C ends.\n";

int TerminalKeys() {
  std::unique_ptr<Terminal> terminal = Terminal::Open();
  if (!terminal) throw ToolError("no terminal to read keys from (/dev/tty)");
  TerminalKeyboard keyboard(terminal.get());
  std::fputs(kKeysIntro, stdout);
  std::fflush(stdout);
  for (;;) {
    const int key = keyboard.ReadKey();
    if (key == kBreakRequest) break;
    if (key != 0) {
      ShowKey({static_cast<std::uint8_t>(key)});
      continue;
    }
    const int scan_code = keyboard.ReadKey();
    if (scan_code == kBreakRequest) break;
    ShowKey({0, static_cast<std::uint8_t>(scan_code)});
  }
  return kExitSuccess;
}

#ifdef GAV_HAVE_WINDOW
// Splits the window's key bytes into codes, 0 and its scan code together.
void ShowWindowBytes(std::deque<std::uint8_t>& bytes, SDL_Window* window) {
  while (!bytes.empty()) {
    std::vector<std::uint8_t> code{bytes.front()};
    bytes.pop_front();
    if (code[0] == 0) {
      if (bytes.empty()) break;
      code.push_back(bytes.front());
      bytes.pop_front();
    }
    ShowKey(code);
    char title[64];
    if (code.size() == 2) {
      std::snprintf(title, sizeof title, "gavtool keys: 00h %02Xh", code[1]);
    } else {
      std::snprintf(title, sizeof title, "gavtool keys: %02Xh", code[0]);
    }
    SDL_SetWindowTitle(window, title);
  }
}

int WindowKeys() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) throw ToolError(std::string("no window: ") + SDL_GetError());
  SDL_Window* window =
      SDL_CreateWindow("gavtool keys: type here, Ctrl-C ends", SDL_WINDOWPOS_CENTERED,
                       SDL_WINDOWPOS_CENTERED, 480, 120, SDL_WINDOW_SHOWN);
  if (window == nullptr) {
    const std::string reason = SDL_GetError();
    SDL_Quit();
    throw ToolError("no window: " + reason);
  }
  SDL_StartTextInput();
  std::fputs(kKeysIntro, stdout);
  std::fflush(stdout);
  WindowKeyReader reader;
  std::deque<std::uint8_t> pending;
  bool running = true;
  while (running) {
    SDL_Event event;
    if (SDL_WaitEvent(&event) == 0) break;
    std::vector<std::uint8_t> keys;
    bool break_request = false;
    switch (event.type) {
      case SDL_QUIT:
        running = false;
        break;
      case SDL_KEYDOWN:
        reader.KeyDown(event.key, keys, break_request);
        break;
      case SDL_TEXTINPUT:
        reader.TextInput(event.text.text, keys);
        break;
      default:
        break;
    }
    pending.insert(pending.end(), keys.begin(), keys.end());
    ShowWindowBytes(pending, window);
    if (break_request) running = false;
  }
  SDL_StopTextInput();
  SDL_DestroyWindow(window);
  SDL_Quit();
  return kExitSuccess;
}
#endif

}  // namespace

int ShowKeys(bool window) {
  if (!window) return TerminalKeys();
#ifdef GAV_HAVE_WINDOW
  return WindowKeys();
#else
  throw ToolError("this gavtool was built without window support");
#endif
}

}  // namespace gav::tool
