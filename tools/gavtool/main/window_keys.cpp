// gavtool-window-keys: the window half of "gavtool keys --window".
//
// Opens a small window and prints, one line per key, the code gav would read
// for each key typed into it, until Ctrl-C, Ctrl-Break or the window closes.
#include "platform/window/window_keys.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "platform/escaped_text.h"
#include "platform/window/x_errors.h"
#include "tools/gavtool/gavtool.h"

namespace gav::tool {
namespace {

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
    std::printf("%s\n", KeyLine(code).c_str());
    std::fflush(stdout);
    char title[64];
    if (code.size() == 2) {
      std::snprintf(title, sizeof title, "gavtool keys: 00h %02Xh", code[1]);
    } else {
      std::snprintf(title, sizeof title, "gavtool keys: %02Xh", code[0]);
    }
    SDL_SetWindowTitle(window, title);
  }
}

int WindowKeys(const char*& problem) {
  DropXProtocolErrorsThroughQuit();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    problem = SDL_GetError();
    return kExitFailure;
  }
  DropXProtocolErrors();
  SDL_Window* window =
      SDL_CreateWindow("gavtool keys: type here, Ctrl-C ends", SDL_WINDOWPOS_CENTERED,
                       SDL_WINDOWPOS_CENTERED, 480, 120, SDL_WINDOW_SHOWN);
  if (window == nullptr) {
    problem = SDL_GetError();
    SDL_Quit();
    return kExitFailure;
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

}  // namespace
}  // namespace gav::tool

int main() {
  const char* problem = nullptr;
  const int code = gav::tool::WindowKeys(problem);
  // The library's reason may quote the display's name, which comes from the environment.
  if (problem != nullptr)
    std::fprintf(stderr, "gavtool: keys: no window: %s\n",
                 gav::EscapeControlBytes(problem).c_str());
  return code;
}
