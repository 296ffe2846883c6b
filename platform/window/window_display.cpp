#include "platform/window/window_display.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "platform/monitor_shape.h"
#include "platform/terminal/graphics/display_chain.h"
#include "screen/hercules_page.h"

namespace gav {
namespace {

constexpr int kFirstWidth = 720;  // one window pixel a dot across
constexpr int kFirstHeight = kFirstWidth * kMonitorShapeHeight / kMonitorShapeWidth;
static_assert(kFirstHeight == 540);

// Eight pixels for each byte of a scan line, bit 7 the leftmost.
using ByteExpansion = std::array<std::array<std::uint32_t, 8>, 256>;
constexpr ByteExpansion MakeByteExpansion() {
  ByteExpansion table{};
  for (int byte = 0; byte < 256; ++byte) {
    for (int dot = 0; dot < 8; ++dot) {
      table[static_cast<std::size_t>(byte)][static_cast<std::size_t>(dot)] =
          ((byte >> (7 - dot)) & 1) ? kLitPixel : kDarkPixel;
    }
  }
  return table;
}
constexpr ByteExpansion kByteExpansion = MakeByteExpansion();

std::string SdlFailure(const char* what) {
  std::string reason = what;
  const char* error = SDL_GetError();
  if (error != nullptr && *error != '\0') {
    reason += ": ";
    for (const char* at = error; *at != '\0' && *at != '\n'; ++at) reason += *at;
  }
  return reason;
}

bool EnvironmentSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

WindowRect LetterboxRect(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  WindowRect rect;
  if (static_cast<long>(width) * kMonitorShapeHeight <=
      static_cast<long>(height) * kMonitorShapeWidth) {
    rect.width = width;
    rect.height = std::max(1, width * kMonitorShapeHeight / kMonitorShapeWidth);
  } else {
    rect.height = height;
    rect.width = std::max(1, height * kMonitorShapeWidth / kMonitorShapeHeight);
  }
  rect.x = (width - rect.width) / 2;
  rect.y = (height - rect.height) / 2;
  return rect;
}

WindowRect FirstWindowSize(int desktop_width, int desktop_height) {
  const int factor = std::max(
      1, std::min(desktop_width * 9 / 10 / kFirstWidth, desktop_height * 9 / 10 / kFirstHeight));
  return WindowRect{0, 0, kFirstWidth * factor, kFirstHeight * factor};
}

void ExpandPage(const VideoPage& page, std::uint32_t* pixels, int pitch) {
  auto* row_bytes = reinterpret_cast<std::uint8_t*>(pixels);
  for (int line = 0; line < kPageHeight; ++line) {
    auto* row =
        reinterpret_cast<std::uint32_t*>(row_bytes + static_cast<std::ptrdiff_t>(line) * pitch);
    const std::uint8_t* source = page.data() + LineOffset(line);
    for (int column = 0; column < kLineBytes; ++column) {
      const auto& eight = kByteExpansion[source[column]];
      std::copy(eight.begin(), eight.end(), row + 8 * column);
    }
  }
}

std::string WindowTitle(std::string_view picture_name) {
  std::string title = "gav";
  if (picture_name.empty()) return title;
  title += " - ";
  std::size_t position = 0;
  while (position < picture_name.size()) {
    const auto lead = static_cast<std::uint8_t>(picture_name[position]);
    std::size_t length = 0;
    if (lead >= 0x20 && lead < 0x7F)
      length = 1;
    else if (lead >= 0xC2 && lead < 0xE0)
      length = 2;
    else if (lead >= 0xE0 && lead < 0xF0)
      length = 3;
    else if (lead >= 0xF0 && lead < 0xF5)
      length = 4;
    bool well_formed = length > 0 && position + length <= picture_name.size();
    for (std::size_t index = 1; well_formed && index < length; ++index) {
      well_formed = (static_cast<std::uint8_t>(picture_name[position + index]) & 0xC0) == 0x80;
    }
    if (well_formed) {
      title.append(picture_name.substr(position, length));
      position += length;
    } else {
      title += '?';
      ++position;
    }
  }
  return title;
}

std::unique_ptr<WindowDisplay> WindowDisplay::Create(TerminalKeyboard* keyboard) {
  return std::unique_ptr<WindowDisplay>(new WindowDisplay(keyboard));
}

WindowDisplay::~WindowDisplay() {
  Destroy();
  if (video_started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowDisplay::Open() {
  if (window_ != nullptr) return;
  if (!video_started_) {
    // The terminal's handlers stay in charge of SIGINT and SIGTERM.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Only a desktop counts: no console framebuffer, no off-screen driver.
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (chosen == nullptr || *chosen == '\0') {
      std::string drivers;
      if (EnvironmentSet("WAYLAND_DISPLAY")) drivers += "wayland,";
      if (EnvironmentSet("DISPLAY")) drivers += "x11";
      if (drivers.empty())
        throw DisplayUnavailable{"no desktop: DISPLAY and WAYLAND_DISPLAY are unset"};
      SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      throw DisplayUnavailable{SdlFailure("no window can be opened")};
    }
    video_started_ = true;
  }
  SDL_Rect desktop{0, 0, kFirstWidth, kFirstHeight};
  if (SDL_GetDisplayUsableBounds(0, &desktop) != 0) desktop = SDL_Rect{0, 0, 0, 0};
  const WindowRect size = FirstWindowSize(desktop.w, desktop.h);
  window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             size.width, size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
  if (window_ == nullptr) throw DisplayUnavailable{SdlFailure("the window will not open")};
  SDL_SetWindowMinimumSize(window_, kFirstWidth / 4, kFirstHeight / 4);
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ != nullptr) {
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 kPageWidth, kPageHeight);
  }
  if (renderer_ == nullptr || texture_ == nullptr) {
    const std::string reason = SdlFailure("the window cannot be drawn");
    Destroy();
    throw DisplayUnavailable{reason};
  }
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  event_descriptor_ = -1;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (SDL_GetWindowWMInfo(window_, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
    event_descriptor_ = ConnectionNumber(info.info.x11.display);
  }
#endif
  SDL_StartTextInput();
  SDL_RaiseWindow(window_);
  // The first frame follows at once (the viewing presents before it waits);
  // an expose before it draws the dark screen of the mode set.
  page_shown_ = false;
  if (keyboard_ != nullptr) keyboard_->SetKeySource(this);
}

void WindowDisplay::Present(const VideoPage& page) {
  if (window_ == nullptr) return;
  page_ = page;
  page_shown_ = true;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
  ExpandPage(page_, static_cast<std::uint32_t*>(pixels), pitch);
  SDL_UnlockTexture(texture_);
  Draw();
}

void WindowDisplay::Draw() {
  if (renderer_ == nullptr) return;
  int width = 0;
  int height = 0;
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (page_shown_) {
    const WindowRect area = LetterboxRect(width, height);
    const SDL_Rect target{area.x, area.y, area.width, area.height};
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  }
  SDL_RenderPresent(renderer_);
}

void WindowDisplay::Close() {
  if (window_ == nullptr) return;
  // Take what was typed into the window before it goes. Presenting waits for
  // the desktop to catch up (the frame is synced), so keys it has already
  // taken for the window are in SDL's queue by then.
  Draw();
  if (keyboard_ != nullptr) keyboard_->KeyWaiting();
  if (keyboard_ != nullptr) keyboard_->SetKeySource(nullptr);
  Destroy();
}

void WindowDisplay::Destroy() {
  if (keyboard_ != nullptr && window_ != nullptr) keyboard_->SetKeySource(nullptr);
  if (window_ != nullptr) SDL_StopTextInput();
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  event_descriptor_ = -1;
  if (video_started_) SDL_PumpEvents();  // lets the desktop see the window go now
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

void WindowDisplay::SetTitle(std::string_view picture_name) {
  title_ = WindowTitle(picture_name);
  if (window_ != nullptr) SDL_SetWindowTitle(window_, title_.c_str());
}

std::uint32_t WindowDisplay::WindowId() const {
  return window_ != nullptr ? SDL_GetWindowID(window_) : 0;
}

int WindowDisplay::EventDescriptor() {
  return event_descriptor_;
}

void WindowDisplay::Pump(std::deque<std::uint8_t>& keys, bool& break_request) {
  if (window_ == nullptr) return;
  std::vector<std::uint8_t> typed;
  // Drawing talks to the desktop, which may queue events meanwhile: drain
  // again after a redraw so none waits unseen behind the descriptor.
  for (int round = 0; round < 3; ++round) {
    bool redraw = false;
    SDL_Event event;
    while (SDL_PollEvent(&event) == 1) {
      switch (event.type) {
        case SDL_KEYDOWN:
          key_reader_.KeyDown(event.key, typed, break_request);
          break;
        case SDL_TEXTINPUT:
          key_reader_.TextInput(event.text.text, typed);
          break;
        case SDL_QUIT:
          break_request = true;
          break;
        case SDL_WINDOWEVENT:
          if (event.window.event == SDL_WINDOWEVENT_CLOSE) break_request = true;
          if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
              event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
              event.window.event == SDL_WINDOWEVENT_RESIZED ||
              event.window.event == SDL_WINDOWEVENT_RESTORED) {
            redraw = true;
          }
          break;
        default:
          break;
      }
    }
    if (!redraw) break;
    Draw();
  }
  keys.insert(keys.end(), typed.begin(), typed.end());
}

}  // namespace gav
