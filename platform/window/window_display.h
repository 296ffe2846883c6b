// Graphics mode in a window of the desktop (SDL2, software rendering), and
// text mode in the same window when it is the console too.
//
// As a display alone, the window exists only while graphics mode is on: Open
// creates it (the video subsystem is started at the first Open, never at
// program start) and Close destroys it. Once ServeAsConsole is called the
// window is the whole monitor: it opens at the first text or the first
// graphics mode, stays for the rest of the run, shows the page while graphics
// mode is on and the text screen (platform/text_mode/) otherwise, with its
// cursor blinking about twice a second. Its title is "gav" in text mode and
// names the picture in graphics mode.
//
// It shows the 720 x 348 page (and the 720 x 350 text screen) at the screen's
// shape, where the page fills a 4:3 area (a dot about 1.55 times as tall as
// wide), in the largest 4:3 area of the window (view/screen_fit.h), black
// bars around it, redrawn on expose and resize. Where that area has a pixel
// a dot or more on both axes the page is shown dot for dot, scaled by nearest
// neighbour; where it has fewer pixels than dots on an axis, the page is
// drawn in greys by the area average of the terminal's frames
// (view/area_average.h), so no scan line or dot drops out. A lit dot is
// white. The text screen is always scaled by nearest neighbour.
//
// While open the window is the keyboard's second key source (window_keys.h
// tells the codes); closing the window or Ctrl+C / Ctrl+Break in it is the
// break request, in text mode as in graphics mode. Keys already queued stay
// queued when it closes. F11 and Alt+Enter switch it to full screen and back
// (window_controls.h); they are no keys of gav's.
//
// SDL is kept away from the process's signals (the terminal owns SIGINT and
// friends) and from the GL stack (the software renderer costs a fraction of
// the time and memory for a page this small).
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/desktop.h"
#include "platform/display.h"
#include "platform/key_source.h"
#include "platform/text_mode/text_mode_pixels.h"
#include "platform/text_mode/text_screen.h"
#include "platform/window/window_keys.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace gav {

struct WindowRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const WindowRect&) const = default;
};

// The largest 4:3 area of a width x height drawing area, centred.
WindowRect LetterboxRect(int width, int height);

// The window's first size: 720 x 540 times the largest whole factor that fits
// in nine tenths of the usable desktop (at least 1).
WindowRect FirstWindowSize(int desktop_width, int desktop_height);

// Writes the page as 720 x 348 ARGB8888 pixels (pitch in bytes).
void ExpandPage(const HerculesPage& page, std::uint32_t* pixels, int pitch);

inline constexpr std::uint32_t kLitPixel = 0xFFFFFFFFu;
inline constexpr std::uint32_t kDarkPixel = 0xFF000000u;

class WindowDisplay : public Display, public KeySource {
 public:
  // `slot` gets the window as a key source while the window is open (empty:
  // the window's keys go nowhere, as in a benchmark). The window opens only
  // on the desktop `desktop` names.
  static std::unique_ptr<WindowDisplay> Create(KeySourceSlot slot, const Desktop& desktop);
  ~WindowDisplay() override;
  WindowDisplay(const WindowDisplay&) = delete;
  WindowDisplay& operator=(const WindowDisplay&) = delete;

  // Throws DisplayUnavailable when no window can be had.
  void Open() override;
  void Present(const HerculesPage& page) override;
  void Close() override;
  void SetTitle(std::string_view picture_name) override;

  // From here on the window is the console's screen too (see above).
  void ServeAsConsole() { console_ = true; }
  // Shows `screen` as the text mode (from now on, or when graphics mode is
  // left); opens the window in text mode when it is not open. Throws
  // DisplayUnavailable when no window can be had. A burst of text (a long
  // listing) is drawn at most once every kTextFrameInterval, and its last
  // state at the latest before the next wait for a key.
  void ShowText(const TextScreen& screen);
  bool InTextMode() const { return window_ != nullptr && !graphics_; }

  int EventDescriptor() override;
  int WaitLimitMs() override;
  void Pump(std::deque<std::uint8_t>& keys, bool& break_request) override;
  void Idle() override;

  bool IsOpen() const { return window_ != nullptr; }
  bool FullScreen() const;
  std::uint32_t WindowId() const;

  static constexpr int kPollIntervalMs = 20;
  static constexpr std::chrono::milliseconds kTextFrameInterval{15};

 private:
  WindowDisplay(KeySourceSlot slot, const Desktop& desktop)
      : slot_(std::move(slot)), desktop_(desktop) {}
  void Create();
  void StartVideo();
  void OpenWindow();
  void CreateRenderer();
  void Draw();
  void Destroy();
  // The page averaged to width x height in a texture of that size; null
  // when none can be had.
  SDL_Texture* AveragedTexture(int width, int height);
  CursorPhase CursorNow() const;
  void RenderText();
  void DrawText();
  void ToggleFullScreen();

  KeySourceSlot slot_;
  Desktop desktop_;
  bool video_started_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Texture* text_texture_ = nullptr;
  SDL_Texture* averaged_texture_ = nullptr;
  int averaged_width_ = 0;
  int averaged_height_ = 0;
  bool averaged_current_ = false;  // holds page_ at its size
  int event_descriptor_ = -1;
  bool console_ = false;
  bool graphics_ = false;
  TextScreen text_;
  CursorPhase cursor_drawn_ = CursorPhase::kDark;
  bool text_pending_ = false;
  std::chrono::steady_clock::time_point text_drawn_at_{};
  std::chrono::steady_clock::time_point text_epoch_ = std::chrono::steady_clock::now();
  std::string title_ = "gav";
  HerculesPage page_{};
  bool page_shown_ = false;
  bool full_screen_ = false;  // as the last window was left: the next opens so
  WindowKeyReader key_reader_;
};

// The window title for a picture: "gav - NAME", a backslash in NAME shown as
// the folder separator '/' it stands for; bytes that are not UTF-8 show as '?'.
std::string WindowTitle(std::string_view picture_name);

}  // namespace gav
