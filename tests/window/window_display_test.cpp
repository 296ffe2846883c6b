// The window display: its shape, its pixels and, under a desktop, the window.
#include "platform/window/window_display.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/pc/page.h"
#include "tests/window/private_desktop.h"
#include "wiring/linux/display_chain.h"

namespace gav {
namespace {

// Tests the window display in two layers. The first tests need no desktop: they check the
// arithmetic that places the page in a window, picks the first window size, expands page bits to
// pixels and forms the title. The later ones open a real SDL window, push made-up events into
// SDL's queue and call Pump, which turns them into key bytes, a break request or a switch of full
// screen. Those tests pump and clear once after opening, so that only their own events are
// compared, and skip themselves where there is no desktop.
TEST(LetterboxRect, LargestCentredFourByThree) {
  // The smaller of the two fits wins and the spare space is halved. At 1000 by 540 the height
  // allows 540 * 4 / 3 = 720 dots of width, leaving (1000 - 720) / 2 = 140 on the left. At 801 by
  // 601 the width allows 801 * 3 / 4 = 600 lines, and the one spare line halves to 0.
  const struct {
    const char* name;
    int width, height;
    WindowRect expected;
  } cases[] = {
      {"FirstSizeIsAllPage", 720, 540, {0, 0, 720, 540}},
      {"WideWindowBarsLeftAndRight", 1000, 540, {140, 0, 720, 540}},
      {"TallWindowBarsAboveAndBelow", 720, 1000, {0, 230, 720, 540}},
      {"OddSizesRoundDown", 801, 601, {0, 0, 801, 600}},
      {"TinyWindowKeepsAPixel", 3, 1, {1, 0, 1, 1}},
      {"NoAreaNothing", 0, 0, {0, 0, 0, 0}},
      {"NegativeSizeNothing", -5, 100, {0, 0, 0, 0}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(LetterboxRect(row.width, row.height), row.expected);
  }
}

TEST(FirstWindowSize, WholeMultipleOfFourByThreeThatFits) {
  // The size is a whole multiple of 720 by 540, never below one. At 1280 by 1024 twice would need
  // 1440 across, so it stays at one. At 3840 by 2160 four times would be 2880 by 2160, the full
  // height of the desktop, and the expected answer is still three. A desktop of 0 by 0 also gets
  // one. The x and y of the result stay 0.
  const struct {
    const char* name;
    int width, height;
    WindowRect expected;
  } cases[] = {
      {"OrdinaryDesktopOneDotAPixel", 1280, 1024, {0, 0, 720, 540}},
      {"LargeDesktopThreeTimes", 3840, 2160, {0, 0, 2160, 1620}},
      {"SmallDesktopStillOneDotAPixel", 640, 480, {0, 0, 720, 540}},
      {"UnknownDesktop", 0, 0, {0, 0, 720, 540}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(FirstWindowSize(row.width, row.height), row.expected);
  }
}

// A page holds its scan lines in four banks of 8192 bytes: line y starts at (y % 4) * 8192 + (y /
// 4) * 90, and the top bit of a byte is its leftmost dot.
TEST(ExpandPage, EachDotOnePixelInItsScanLine) {
  HerculesPage page{};
  page[0] = 0x80;                        // line 0, dot 0
  page[8192] = 0x01;                     // line 1 (bank 1), dot 7
  page[3 * 8192 + 89] = 0x01;            // line 3, dot 719
  page[3 * 8192 + 86 * 90 + 89] = 0x01;  // line 347, dot 719
  std::vector<std::uint32_t> pixels(720 * 348, 0);
  // The pitch is given in bytes, four to a pixel, not in pixels.
  ExpandPage(page, pixels.data(), 720 * 4);
  const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * 720 + x)]; };
  EXPECT_EQ(at(0, 0), kLitPixel);
  EXPECT_EQ(at(1, 0), kDarkPixel);
  EXPECT_EQ(at(7, 1), kLitPixel);
  EXPECT_EQ(at(6, 1), kDarkPixel);
  EXPECT_EQ(at(719, 3), kLitPixel);
  EXPECT_EQ(at(719, 347), kLitPixel);
  EXPECT_EQ(at(719, 346), kDarkPixel);
  // Counting over the whole buffer catches stray lit pixels that the spot checks above would miss:
  // four bits set must give exactly four.
  int lit = 0;
  for (std::uint32_t pixel : pixels) lit += pixel == kLitPixel ? 1 : 0;
  EXPECT_EQ(lit, 4);
}

TEST(ExpandPage, PitchWiderThanALine) {
  HerculesPage page{};
  page[8192 * 2] = 0xFF;  // line 2
  const int pitch_pixels = 800;
  // Each row has 80 pixels beyond the 720 of the page. Filling them with 7 beforehand shows
  // whether the expansion writes past the end of a line.
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(pitch_pixels) * 348, 7);
  ExpandPage(page, pixels.data(), pitch_pixels * 4);
  EXPECT_EQ(pixels[2 * pitch_pixels + 0], kLitPixel);
  EXPECT_EQ(pixels[2 * pitch_pixels + 7], kLitPixel);
  EXPECT_EQ(pixels[2 * pitch_pixels + 8], kDarkPixel);
  EXPECT_EQ(pixels[2 * pitch_pixels + 720], 7u);  // past the line: untouched
}

TEST(WindowTitle, ProgramAndPictureNameShownSafely) {
  // Only the offending bytes are replaced, one question mark for each: in the escape sequence 1B
  // and 07 change while the printable ]0;x between them stays. FF and a C3 with no continuation
  // byte after it give two marks, but the complete pair C3 A9 is kept. An empty name drops the
  // dash as well.
  const struct {
    const char* name;
    std::string picture;
    std::string title;
  } cases[] = {
      {"PlainName", "SCENE.PIC", "gav - SCENE.PIC"},
      {"NoNameYet", "", "gav"},
      {"ControlCharacterShownAsQuestionMark", "A\x1b]0;x\x07.PIC", "gav - A?]0;x?.PIC"},
      {"Utf8NameKept", "caf\xC3\xA9.PIC", "gav - caf\xC3\xA9.PIC"},
      {"BytesThatAreNotUtf8", "\xFF\xC3.PIC", "gav - ??.PIC"},
      // The file menu joins a listed folder and the selection with a backslash.
      {"ListingSelectionSpelledWithSlashes", "/tmp/imgs\\k.pic", "gav - /tmp/imgs/k.pic"},
      {"EveryBackslashIsASeparator", "a\\b\\c.pic", "gav - a/b/c.pic"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(WindowTitle(row.picture), row.title);
  }
}

// The rest needs a desktop (the tests run under Xvfb).
bool HaveDesktop() {
  // A DISPLAY that is set but empty counts as no desktop, just like one that is not set.
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && *display != '\0';
}

void Push(SDL_Event event) {
  // SDL_PushEvent copies the event, so the address of a parameter will do. It returns 0 when an
  // event filter drops the event, which fails here too. A failed ASSERT leaves only this helper;
  // the calling test runs on.
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

SDL_Event KeyDown(SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t modifiers) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.scancode = scancode;
  event.key.keysym.sym = keycode;
  event.key.keysym.mod = modifiers;
  return event;
}

SDL_Event Text(const char* text) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  // The copy is cut to the event's fixed buffer and always ends in a null, so a long text would
  // arrive shortened.
  SDL_strlcpy(event.text.text, text, sizeof event.text.text);
  return event;
}

TEST(WindowDisplay, KeysOfTheWindowInOrderAndClosingIsABreak) {
  if (!HaveDesktop()) GTEST_SKIP() << "no desktop";
  auto display = WindowDisplay::Create(
      nullptr, ReadDesktop([](const char* name) { return std::getenv(name); }));
  // The title is set before there is a window, and Open has to apply it; the window's own title is
  // read back below.
  display->SetTitle("KEYS.PIC");
  ASSERT_NO_THROW(display->Open());
  ASSERT_TRUE(display->IsOpen());
  EXPECT_NE(display->WindowId(), 0u);
  EXPECT_STREQ(SDL_GetWindowTitle(SDL_GetWindowFromID(display->WindowId())), "gav - KEYS.PIC");
  HerculesPage page{};
  page[0] = 0xF0;
  display->Present(page);

  std::deque<std::uint8_t> keys;
  bool break_request = false;
  display->Pump(keys, break_request);  // what the desktop sent at opening
  keys.clear();

  // Three kinds of press in one queue: the pad 5 gives its byte from the key event and its text
  // must then add nothing, the pad 7 without NumLock gives 0 and 47h, and G comes from its text
  // alone. Five events make four bytes, in the order pressed.
  Push(KeyDown(SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NUM));
  Push(Text("5"));
  Push(KeyDown(SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NONE));
  Push(KeyDown(SDL_SCANCODE_G, SDLK_g, KMOD_LSHIFT));
  Push(Text("G"));
  display->Pump(keys, break_request);
  EXPECT_EQ(std::vector<std::uint8_t>(keys.begin(), keys.end()),
            (std::vector<std::uint8_t>{'5', 0, 0x47, 'G'}));
  EXPECT_FALSE(break_request);

  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  // The close event carries the id of this window, as one from the desktop would.
  close.window.windowID = display->WindowId();
  Push(close);
  display->Pump(keys, break_request);
  EXPECT_TRUE(break_request);

  display->Close();
  EXPECT_FALSE(display->IsOpen());
  EXPECT_EQ(display->EventDescriptor(), -1);
  // A second viewing opens a new window.
  ASSERT_NO_THROW(display->Open());
  EXPECT_TRUE(display->IsOpen());
  display->Close();
}

// F11 and Alt+Enter act on the window before its keys are read: full screen
// and back, no key for gav, once per press however long it is held. Full
// screen needs a window manager, which the test's own desktop has
// (display_e2e_test sees the window cover the screen).
TEST(WindowDisplay, F11AndAltEnterSwitchFullScreenAndGiveNoKey) {
  if (!HaveDesktop()) GTEST_SKIP() << "no desktop";
  // Declared before the display, so it is destroyed after it and the window never outlives its
  // desktop.
  testing::PrivateDesktop desktop(1024, 768);
  ASSERT_EQ(desktop.Failure(), "");
  auto display = WindowDisplay::Create(
      nullptr, ReadDesktop([](const char* name) { return std::getenv(name); }));
  ASSERT_NO_THROW(display->Open());
  std::deque<std::uint8_t> keys;
  bool break_request = false;
  display->Pump(keys, break_request);  // what the desktop sent at opening
  keys.clear();
  EXPECT_FALSE(display->FullScreen());

  const auto press = [&](SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t modifiers,
                         std::uint8_t repeat) {
    SDL_Event event = KeyDown(scancode, keycode, modifiers);
    // SDL marks the key events of a held key with a nonzero repeat.
    event.key.repeat = repeat;
    Push(event);
    display->Pump(keys, break_request);
  };
  // The steps share one window, so each starts from the state the last one left and their order
  // matters. A repeat that toggled would turn the second row back to false, and a held Alt+Enter
  // passed on to the key mapping could put 0Dh into the keys.
  const struct {
    const char* name;
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    std::uint16_t modifiers;
    std::uint8_t repeat;
    bool full_screen_after;
  } steps[] = {
      {"F11GoesFullScreen", SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE, 0, true},
      {"HeldF11RepeatsNothing", SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE, 1, true},
      {"F11AgainComesBack", SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE, 0, false},
      {"AltEnterGoesFullScreen", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, 0, true},
      {"HeldAltEnterIsNoEnter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, 1, true},
      {"AltEnterAgainComesBack", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, 0, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    press(step.scancode, step.keycode, step.modifiers, step.repeat);
    EXPECT_EQ(display->FullScreen(), step.full_screen_after);
    EXPECT_TRUE(keys.empty());
    EXPECT_FALSE(break_request);
  }
  // The keys after them are gav's as ever: Enter, then a 5 and its text.
  press(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, 0);
  // The main row 5 gives no byte on its key event, so the single '5' expected below comes from the
  // text.
  Push(KeyDown(SDL_SCANCODE_5, SDLK_5, KMOD_NONE));
  Push(Text("5"));
  display->Pump(keys, break_request);
  EXPECT_EQ(std::vector<std::uint8_t>(keys.begin(), keys.end()),
            (std::vector<std::uint8_t>{0x0D, '5'}));

  // A window opened later in the run opens as the last one was left.
  press(SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE, 0);
  display->Close();
  ASSERT_NO_THROW(display->Open());
  EXPECT_TRUE(display->FullScreen());
  // Leaving full screen before the second reopening checks that the windowed state is carried over
  // too, not just full screen.
  press(SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE, 0);
  display->Close();
  ASSERT_NO_THROW(display->Open());
  EXPECT_FALSE(display->FullScreen());
  display->Close();
}

// With no window manager to grant it (the shared Xvfb), F11 leaves the window
// as it is, and is still no key of gav's.
TEST(WindowDisplay, F11WithoutAWindowManagerLeavesTheWindow) {
  if (!HaveDesktop()) GTEST_SKIP() << "no desktop";
  auto display = WindowDisplay::Create(
      nullptr, ReadDesktop([](const char* name) { return std::getenv(name); }));
  ASSERT_NO_THROW(display->Open());
  std::deque<std::uint8_t> keys;
  bool break_request = false;
  display->Pump(keys, break_request);
  keys.clear();
  Push(KeyDown(SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE));
  display->Pump(keys, break_request);
  EXPECT_FALSE(display->FullScreen());
  EXPECT_TRUE(keys.empty());
  int width = 0;
  int height = 0;
  // The size is asked of SDL itself, so a window that was resized while FullScreen still said
  // false would be caught.
  SDL_GetWindowSize(SDL_GetWindowFromID(display->WindowId()), &width, &height);
  EXPECT_EQ(width, 720);
  EXPECT_EQ(height, 540);
  display->Close();
}

}  // namespace
}  // namespace gav
