/*
 * Shows a page or a text screen in one SDL window, graphics_ choosing which. Open and ShowText
 * create the window when it is missing; Destroy takes it down again. Present and RenderText fill
 * streaming textures, and Draw scales the current one into the letterbox, so an expose can be
 * answered without new content. Text drawn too soon after the last is left in text_pending_ for
 * Idle, which also follows the cursor's blink. EventDescriptor and WaitLimitMs tell a caller what
 * to wait on and how long; Pump turns SDL's events into key bytes, break requests and redraws.
 */
#include "platform/window/window_display.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/pc/page.h"
#include "platform/text_mode/cursor_blink.h"
#include "platform/text_mode/text_mode_pixels.h"
#include "platform/utf8.h"
#include "platform/window/window_controls.h"
#include "platform/window/x_errors.h"
#include "platform/window/x_full_screen.h"
#include "view/area_average.h"
#include "view/dot_expansion.h"
#include "view/screen_fit.h"

namespace gav {
namespace {

constexpr int kFirstWidth = 720;  // one window pixel a dot across
constexpr int kFirstHeight = kScreenHeightAtPageWidth;

// A grey of a page averaged into fewer pixels than dots, opaque.
constexpr std::uint32_t GreyPixel(std::uint8_t grey) {
  // The product copies the grey into red, green and blue: 0x80 gives 0x808080, and the dark
  // pixel's alpha makes it 0xFF808080.
  return kDarkPixel | static_cast<std::uint32_t>(grey) * 0x010101u;
}
static_assert(GreyPixel(255) == kLitPixel && GreyPixel(0) == kDarkPixel);

std::string SdlFailure(const char* what) {
  std::string reason = what;
  const char* error = SDL_GetError();
  if (error != nullptr && *error != '\0') {
    reason += ": ";
    // Copying stops at the first line break, so a longer SDL message still gives a reason of one
    // line.
    for (const char* at = error; *at != '\0' && *at != '\n'; ++at) reason += *at;
  }
  return reason;
}

// Only a desktop counts: no console framebuffer, no off-screen driver. A
// driver the user names in SDL_VIDEODRIVER is used as it stands.
void ChooseVideoDrivers(const Desktop& desktop) {
  if (desktop.video_driver_named) return;
  std::string drivers;
  if (desktop.wayland) drivers += "wayland,";
  if (desktop.x11) drivers += "x11";
  if (drivers.empty())
    throw DisplayUnavailable{"no desktop: DISPLAY and WAYLAND_DISPLAY are unset"};
  // The order is the preference: with both desktops present the list is "wayland,x11" and Wayland
  // is tried first. SDL reads the hint when video starts, so it has to be set before that.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

// The X connection's descriptor, for poll(2); -1 where there is none to
// watch (then the events are polled).
int WindowEventDescriptor(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL checks this version before it fills the struct, so it must be set ahead of the query.
  SDL_VERSION(&info.version);
#if defined(SDL_VIDEO_DRIVER_X11)
  if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
    return ConnectionNumber(info.info.x11.display);
  }
#else
  (void)window;
  (void)info;
#endif
  return -1;
}

}  // namespace

WindowRect LetterboxRect(int width, int height) {
  // An area without pixels gives an empty rectangle; it must leave here, before the one-pixel
  // minimum below applies.
  if (width <= 0 || height <= 0) return {};
  const FittedSize fitted = FitScreenShape(width, height);
  WindowRect rect;
  // A window too small for the shape still shows the page in a pixel.
  rect.width = std::max(1, fitted.width);
  rect.height = std::max(1, fitted.height);
  // Half the spare space goes before the picture: 800 x 600 in a window of 1000 x 600 starts at x
  // = 100, y = 0. An odd spare pixel ends up on the right or at the bottom.
  rect.x = (width - rect.width) / 2;
  rect.y = (height - rect.height) / 2;
  return rect;
}

WindowRect FirstWindowSize(int desktop_width, int desktop_height) {
  // Integer division gives the whole factor for each axis and the smaller one wins. On 3840 x 2160
  // that is 3456 / 720 = 4 and 1944 / 540 = 3, so the window is 2160 x 1620. A desktop of 0 x 0
  // still gives factor 1.
  const int factor = std::max(
      1, std::min(desktop_width * 9 / 10 / kFirstWidth, desktop_height * 9 / 10 / kFirstHeight));
  return WindowRect{0, 0, kFirstWidth * factor, kFirstHeight * factor};
}

void ExpandPage(const HerculesPage& page, std::uint32_t* pixels, int pitch) {
  auto* row_bytes = reinterpret_cast<std::uint8_t*>(pixels);
  for (int line = 0; line < kPageHeight; ++line) {
    // The pitch counts bytes and may exceed the row's own width, so each row's address is worked
    // out in bytes before it is used as pixels.
    auto* row =
        reinterpret_cast<std::uint32_t*>(row_bytes + static_cast<std::ptrdiff_t>(line) * pitch);
    ExpandLine<std::uint32_t, kLitPixel, kDarkPixel>(page.data() + LineOffset(line), row);
  }
}

std::string WindowTitle(std::string_view picture_name) {
  std::string title = "gav";
  if (picture_name.empty()) return title;
  title += " - ";
  std::size_t position = 0;
  while (position < picture_name.size()) {
    const Utf8Character character = DecodeUtf8(picture_name.substr(position));
    const bool shown =
        character.length != 0 && character.code_point >= 0x20 && character.code_point != 0x7F;
    if (character.length == 1 && character.code_point == '\\') {
      // The file services take a backslash as a folder separator (the file
      // menu joins a listed folder and its selection with one): the title
      // spells the path as the file system does.
      title += '/';
      ++position;
    } else if (shown) {
      title.append(picture_name.substr(position, character.length));
      position += character.length;
    } else {
      title += '?';
      ++position;
    }
  }
  return title;
}

std::unique_ptr<WindowDisplay> WindowDisplay::Create(KeySourceSlot slot, const Desktop& desktop) {
  // The constructor is private, which std::make_unique could not reach.
  return std::unique_ptr<WindowDisplay>(new WindowDisplay(std::move(slot), desktop));
}

WindowDisplay::~WindowDisplay() {
  // The window and its textures have to go while the video subsystem still runs. The flag keeps
  // the quit paired with a start that succeeded.
  Destroy();
  if (video_started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowDisplay::Open() {
  // A window that is already open is kept, so a console going over to graphics changes its mode
  // and title and no second window appears.
  if (window_ == nullptr) Create();
  graphics_ = true;
  // The first frame follows at once (the viewing presents before it waits);
  // until then the screen is dark, as after the mode set.
  page_shown_ = false;
  SDL_SetWindowTitle(window_, title_.c_str());
  Draw();
}

void WindowDisplay::Create() {
  StartVideo();
  OpenWindow();
  CreateRenderer();
  event_descriptor_ = WindowEventDescriptor(window_);
  SDL_StartTextInput();
  SDL_RaiseWindow(window_);
  graphics_ = false;
  page_shown_ = false;
  // The slot comes last: by now the renderer and the event descriptor are in place, so whoever
  // receives the key source can use it at once.
  if (slot_) slot_(this);
}

void WindowDisplay::StartVideo() {
  if (video_started_) return;
  // The terminal's handlers stay in charge of SIGINT and SIGTERM.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The hints above and the driver choice come before SDL_InitSubSystem, because the video driver
  // is picked during that call.
  ChooseVideoDrivers(desktop_);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    throw DisplayUnavailable{SdlFailure("no window can be opened")};
  }
  DropXProtocolErrors();
  // Set after everything that can throw, so a failed start is tried again from the top at the next
  // opening.
  video_started_ = true;
}

void WindowDisplay::OpenWindow() {
  SDL_Rect desktop{0, 0, kFirstWidth, kFirstHeight};
  // When SDL cannot tell the usable area, a zero size stands in and FirstWindowSize falls back to
  // factor 1.
  if (SDL_GetDisplayUsableBounds(0, &desktop) != 0) desktop = SDL_Rect{0, 0, 0, 0};
  const WindowRect size = FirstWindowSize(desktop.w, desktop.h);
  const std::uint32_t full_screen = full_screen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
  window_ =
      SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                       size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN | full_screen);
  if (window_ == nullptr) throw DisplayUnavailable{SdlFailure("the window will not open")};
  SDL_SetWindowMinimumSize(window_, kFirstWidth / 4, kFirstHeight / 4);
}

void WindowDisplay::CreateRenderer() {
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ != nullptr) {
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 kPageWidth, kPageHeight);
    // The text texture exists for a console's window alone; RenderText and WaitLimitMs check for
    // its absence.
    if (console_) {
      text_texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_STREAMING, kTextWidth, kTextHeight);
    }
  }
  if (renderer_ == nullptr || texture_ == nullptr || (console_ && text_texture_ == nullptr)) {
    // The reason is taken before Destroy, whose own SDL calls could replace the error text.
    const std::string reason = SdlFailure("the window cannot be drawn");
    Destroy();
    throw DisplayUnavailable{reason};
  }
}

void WindowDisplay::ShowText(const TextScreen& screen) {
  // The copy is made before anything can throw or return, so text written during graphics mode is
  // kept and appears once the window is back in text mode.
  text_ = screen;
  if (window_ == nullptr) {
    Create();
    SDL_SetWindowTitle(window_, "gav");
  }
  if (graphics_) return;
  text_pending_ = true;
  // With a frame just drawn, texts arriving 5 and 10 ms later merely set text_pending_; one at 15
  // ms draws the newest state, which includes theirs.
  if (std::chrono::steady_clock::now() - text_drawn_at_ >= kTextFrameInterval) DrawText();
}

void WindowDisplay::DrawText() {
  RenderText();
  Draw();
  text_pending_ = false;
  // The time is taken after drawing, so the interval is a pause between frames however long a
  // frame takes.
  text_drawn_at_ = std::chrono::steady_clock::now();
}

CursorPhase WindowDisplay::CursorNow() const {
  return CursorPhaseAfter(std::chrono::steady_clock::now() - text_epoch_);
}

void WindowDisplay::RenderText() {
  if (text_texture_ == nullptr) return;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(text_texture_, nullptr, &pixels, &pitch) != 0) return;
  // Remembers the phase that goes into the texture; Idle compares it with the current one to see
  // whether the cursor must be redrawn.
  cursor_drawn_ = CursorNow();
  ExpandTextScreen(text_, cursor_drawn_, DotPixels{.lit = kLitPixel, .dark = kDarkPixel},
                   static_cast<std::uint32_t*>(pixels), pitch);
  SDL_UnlockTexture(text_texture_);
}

int WindowDisplay::WaitLimitMs() {
  // A limit of -1 means no time limit, as for poll(2): the descriptor wakes the caller. Without a
  // descriptor the events need a look every 20 ms.
  const int poll_limit = event_descriptor_ >= 0 ? -1 : kPollIntervalMs;
  if (!InTextMode() || text_texture_ == nullptr) return poll_limit;
  const auto next = CursorPhaseLeft(std::chrono::steady_clock::now() - text_epoch_);
  // Rounded up so that the wait does not end just before the phase changes: 120.3 ms left becomes
  // 121. Without a descriptor the shorter limit wins, here 20.
  const int blink_limit =
      static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(next).count());
  return poll_limit < 0 ? blink_limit : std::min(poll_limit, blink_limit);
}

void WindowDisplay::Idle() {
  if (InTextMode() && (text_pending_ || CursorNow() != cursor_drawn_)) DrawText();
}

void WindowDisplay::Present(const HerculesPage& page) {
  if (window_ == nullptr) return;
  // The page is kept because AveragedTexture works from it again when the window changes size.
  // Clearing averaged_current_ makes the next shrunken draw average the new page.
  page_ = page;
  page_shown_ = true;
  averaged_current_ = false;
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
  // In graphics mode nothing is chosen until the first Present, which leaves the window black
  // instead of showing an earlier picture.
  SDL_Texture* shown = graphics_ ? (page_shown_ ? texture_ : nullptr) : text_texture_;
  if (shown != nullptr) {
    const WindowRect area = LetterboxRect(width, height);
    const SDL_Rect target{area.x, area.y, area.width, area.height};
    if (shown == texture_ && ShrinksPage(area.width, area.height)) {
      SDL_Texture* averaged = AveragedTexture(area.width, area.height);
      // If no averaged texture can be had, the full page texture stays chosen and is scaled down
      // directly.
      if (averaged != nullptr) shown = averaged;
    }
    SDL_RenderCopy(renderer_, shown, nullptr, &target);
  }
  SDL_RenderPresent(renderer_);
}

// Keeps one averaged texture between draws. Same size and page: it is returned as it is. Same size
// but a new page: it is refilled. Another size: it is replaced first. The caller must not destroy
// it.
SDL_Texture* WindowDisplay::AveragedTexture(int width, int height) {
  if (averaged_texture_ != nullptr && averaged_width_ == width && averaged_height_ == height &&
      averaged_current_) {
    return averaged_texture_;
  }
  if (averaged_texture_ == nullptr || averaged_width_ != width || averaged_height_ != height) {
    if (averaged_texture_ != nullptr) SDL_DestroyTexture(averaged_texture_);
    averaged_texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_STREAMING, width, height);
    averaged_width_ = width;
    averaged_height_ = height;
  }
  averaged_current_ = false;
  void* pixels = nullptr;
  int pitch = 0;
  if (averaged_texture_ == nullptr ||
      SDL_LockTexture(averaged_texture_, nullptr, &pixels, &pitch) != 0) {
    return nullptr;
  }
  const GreyImage greys = AveragePage(page_, width, height, Growing::kWholeDots);
  auto* rows = static_cast<std::uint8_t*>(pixels);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(rows + static_cast<std::ptrdiff_t>(y) * pitch);
    for (int x = 0; x < width; ++x) row[x] = GreyPixel(greys.At(x, y));
  }
  SDL_UnlockTexture(averaged_texture_);
  // Set once the pixels are complete, so a failed lock leaves the texture marked stale and the
  // next draw tries again.
  averaged_current_ = true;
  return averaged_texture_;
}

void WindowDisplay::Close() {
  if (window_ == nullptr) return;
  if (console_) {
    // The monitor goes back to its text mode; the window stays. The text
    // screen is drawn with the console's next text (the mode set's clear),
    // so the screen of before the viewing never shows.
    graphics_ = false;
    SDL_SetWindowTitle(window_, "gav");
    text_pending_ = true;
    return;
  }
  // What was typed into the window is taken before it goes (the slot asks
  // the window one last time). Presenting waits for the desktop to catch up
  // (the frame is synced), so keys it has already taken for the window are
  // in SDL's queue by then.
  Draw();
  Destroy();
}

void WindowDisplay::Destroy() {
  // The slot is told first, while the window can still be asked for its last keys. Destroy also
  // runs after a half-finished creation or with no window, hence the null checks throughout.
  if (slot_ && window_ != nullptr) slot_(nullptr);
  // The desktop may have changed it too; the next window opens as this one was.
  if (window_ != nullptr) full_screen_ = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  if (window_ != nullptr) SDL_StopTextInput();
  // Textures go before the renderer and the renderer before the window, since SDL frees a
  // renderer's textures along with it and their pointers would then dangle.
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (text_texture_ != nullptr) SDL_DestroyTexture(text_texture_);
  if (averaged_texture_ != nullptr) SDL_DestroyTexture(averaged_texture_);
  averaged_texture_ = nullptr;
  averaged_current_ = false;
  text_texture_ = nullptr;
  graphics_ = false;
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  event_descriptor_ = -1;
  if (video_started_) SDL_PumpEvents();  // lets the desktop see the window go now
  // Events left in SDL's queue belong to the window just destroyed and must not reach the next
  // one.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

void WindowDisplay::SetTitle(std::string_view picture_name) {
  title_ = WindowTitle(picture_name);
  // In text mode the name is just stored; Open puts it on the window when graphics mode begins.
  if (window_ != nullptr && graphics_) SDL_SetWindowTitle(window_, title_.c_str());
}

void WindowDisplay::ToggleFullScreen() {
  // The window's own flags are asked, not full_screen_, because the desktop can change the state
  // by itself. The desktop's consent is needed for entering full screen, not for leaving it.
  const bool full_screen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  if (!full_screen && !DesktopGrantsFullScreen(window_)) return;
  if (SDL_SetWindowFullscreen(window_, full_screen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) {
    full_screen_ = !full_screen;
  }
}

bool WindowDisplay::FullScreen() const {
  return window_ != nullptr && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

std::uint32_t WindowDisplay::WindowId() const {
  // SDL numbers its windows from 1, so 0 cannot be mistaken for a window.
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
          if (ControlOfKey(event.key.keysym.scancode, event.key.keysym.mod) ==
              WindowControl::kToggleFullScreen) {
            // A repeat is swallowed without toggling, so holding the key does not flip the window
            // back and forth. The key reader is told in both cases that the key was kept from it.
            if (event.key.repeat == 0) ToggleFullScreen();
            key_reader_.KeyKept();
            break;
          }
          key_reader_.KeyDown(event.key, typed, break_request);
          break;
        case SDL_TEXTINPUT:
          key_reader_.TextInput(event.text.text, typed);
          break;
        case SDL_QUIT:
          break_request = true;
          break;
        case SDL_WINDOWEVENT:
          // Closing just raises the break request; the window stays until its owner calls Close or
          // destroys it. The flag is never cleared here.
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
  // New bytes go behind those already queued, which keeps the order of typing.
  keys.insert(keys.end(), typed.begin(), typed.end());
}

}  // namespace gav
