// The window's keys as the PC keyboard BIOS gave them.
#include "platform/window/window_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gav {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Checks how SDL key and text events become the bytes a PC program read from its keyboard.
// MapKeyDown turns a key press into bytes, a break request or nothing, and MapTextInput turns
// typed UTF-8 into bytes; both are tested from tables, one test per row. WindowKeyReader puts the
// two together. Since SDL may report one press both as a key and as text, the reader has to
// remember between the calls whether the key already gave its bytes, so each press must reach it
// before its text.
struct KeyDownCase {
  const char* name;
  SDL_Scancode scancode;
  SDL_Keycode keycode;
  std::uint16_t modifiers;
  Bytes bytes;
  bool break_request;
  bool handled;
};

// An extended key is a 0 followed by its scan code: F1 is 0, 3Bh and F10 is 0, 44h, nine further
// on. Shift reverses NumLock on the pad, so 8 with both gives 0, 48h, while 2 with Shift alone
// gives '2'. Alt goes by the keycode, not the position: scancode A with keycode q gives 10h, the
// code for Q. A row with handled false has no bytes and leaves the press to its text, if any
// comes.
const KeyDownCase kKeyDownCases[] = {
    // The keypad follows its NumLock state, read from the event itself.
    {"PadSevenWithNumLockIsDigit", SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM, {'7'}, false, true},
    {"PadSevenWithoutNumLockIsHome",
     SDL_SCANCODE_KP_7,
     SDLK_KP_7,
     KMOD_NONE,
     {0, 0x47},
     false,
     true},
    {"PadFiveWithNumLockIsDigit", SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NUM, {'5'}, false, true},
    {"PadFiveWithoutNumLockIs4Ch", SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NONE, {0, 0x4C}, false, true},
    {"PadZeroWithoutNumLockIsIns", SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NONE, {0, 0x52}, false, true},
    {"PadPeriodWithoutNumLockIsDel",
     SDL_SCANCODE_KP_PERIOD,
     SDLK_KP_PERIOD,
     KMOD_NONE,
     {0, 0x53},
     false,
     true},
    {"PadPeriodWithNumLockIsFullStop",
     SDL_SCANCODE_KP_PERIOD,
     SDLK_KP_PERIOD,
     KMOD_NUM,
     {'.'},
     false,
     true},
    {"PadThreeWithoutNumLockIsPgDn",
     SDL_SCANCODE_KP_3,
     SDLK_KP_3,
     KMOD_NONE,
     {0, 0x51},
     false,
     true},
    {"ShiftInvertsNumLockOn",
     SDL_SCANCODE_KP_8,
     SDLK_KP_8,
     KMOD_NUM | KMOD_LSHIFT,
     {0, 0x48},
     false,
     true},
    {"ShiftInvertsNumLockOff", SDL_SCANCODE_KP_2, SDLK_KP_2, KMOD_RSHIFT, {'2'}, false, true},
    // The grey keys are the extended keys whatever NumLock says.
    {"GreyHomeWithNumLock", SDL_SCANCODE_HOME, SDLK_HOME, KMOD_NUM, {0, 0x47}, false, true},
    {"GreyLeft", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, {0, 0x4B}, false, true},
    {"GreyPgUpIgnoresCtrl", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, KMOD_LCTRL, {0, 0x49}, false, true},
    {"GreyDelete", SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE, {0, 0x53}, false, true},
    {"F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, {0, 0x3B}, false, true},
    {"F3", SDL_SCANCODE_F3, SDLK_F3, KMOD_NONE, {0, 0x3D}, false, true},
    {"F10", SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, {0, 0x44}, false, true},
    // Keys without text.
    {"EscapeIs1Bh", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, {0x1B}, false, true},
    {"EnterIsCarriageReturn", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, {0x0D}, false, true},
    {"PadEnterIsCarriageReturn",
     SDL_SCANCODE_KP_ENTER,
     SDLK_KP_ENTER,
     KMOD_NUM,
     {0x0D},
     false,
     true},
    {"BackspaceIs08h", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, {0x08}, false, true},
    // Alt+letter by the letter the layout gives, Ctrl+letter its control byte.
    {"AltCIsScanCode2Eh", SDL_SCANCODE_C, SDLK_c, KMOD_LALT, {0, 0x2E}, false, true},
    {"AltBIsScanCode30h", SDL_SCANCODE_B, SDLK_b, KMOD_LALT, {0, 0x30}, false, true},
    {"AltQOnAzertyKeyIsQ", SDL_SCANCODE_A, SDLK_q, KMOD_LALT, {0, 0x10}, false, true},
    {"AltGrLetterIsLeftToText", SDL_SCANCODE_Q, SDLK_q, KMOD_RALT, {}, false, false},
    {"CtrlAIs01h", SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL, {0x01}, false, true},
    // The break request.
    {"CtrlCIsBreak", SDL_SCANCODE_C, SDLK_c, KMOD_RCTRL, {}, true, true},
    {"CtrlPauseIsBreak", SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_LCTRL, {}, true, true},
    {"PauseAloneIsNothing", SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_NONE, {}, false, false},
    // Character keys come through their text.
    {"LetterIsLeftToText", SDL_SCANCODE_G, SDLK_g, KMOD_LSHIFT, {}, false, false},
    {"SemicolonIsLeftToText", SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, KMOD_NONE, {}, false, false},
    {"PadPlusIsLeftToText", SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, KMOD_NUM, {}, false, false},
    {"ShiftAloneIsNothing", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, {}, false, false},
    {"F11HasNoCode", SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE, {}, false, false},
};

class KeyDownTest : public ::testing::TestWithParam<KeyDownCase> {};

TEST_P(KeyDownTest, GivesThePcBytes) {
  const KeyDownCase& row = GetParam();
  const WindowKey key = MapKeyDown(row.scancode, row.keycode, row.modifiers);
  // Handled is checked apart from the bytes because empty bytes are ambiguous: Ctrl+C is handled
  // and gives none, while a plain letter is not handled and waits for its text.
  EXPECT_EQ(key.bytes, row.bytes);
  EXPECT_EQ(key.break_request, row.break_request);
  EXPECT_EQ(key.handled, row.handled);
}

// Two rows with the same name would make gtest refuse the suite, so a new row needs a name of its
// own.
INSTANTIATE_TEST_SUITE_P(WindowKeys, KeyDownTest, ::testing::ValuesIn(kKeyDownCases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

struct TextCase {
  const char* name;
  std::string utf8;
  Bytes bytes;
};

// Bad input is dropped without losing what follows it: the overlong C0 AF goes and the k after it
// stays. The C1 controls end at U+009F, so C2 9F is dropped and C2 A0 kept. A \x escape takes in
// every hex digit that follows, so a literal must not continue with 0 to 9 or a to f straight
// after one.
const TextCase kTextCases[] = {
    {"UpperCaseLetterAsTyped", "G", {'G'}},
    {"LowerCaseLetterAsTyped", "g", {'g'}},
    {"LessThanFromTheLayout", "<", {0x3C}},
    {"EqualsSign", "=", {0x3D}},
    {"SeveralCharactersInOrder", "ab;", {'a', 'b', ';'}},
    // Outside ASCII every character is its UTF-8 bytes, as a terminal sends
    // them, whether code page 437 has it or not.
    {"UmlautInCodePage437", "\xC3\xA4", {0xC3, 0xA4}},
    {"PoundSignInCodePage437", "\xC2\xA3", {0xC2, 0xA3}},
    {"HalfBlockInCodePage437", "\xE2\x96\x80", {0xE2, 0x96, 0x80}},
    {"NoBreakSpaceIsItsUtf8", "\xC2\xA0", {0xC2, 0xA0}},
    {"EuroSignNotInThePageIsKept", "\xE2\x82\xAC", {0xE2, 0x82, 0xAC}},
    {"WideCharacterIsKept", "\xE7\x94\xBB", {0xE7, 0x94, 0xBB}},
    {"EmojiNotInThePageIsKept", "\xF0\x9F\x98\x80x", {0xF0, 0x9F, 0x98, 0x80, 'x'}},
    {"CombiningMarkIsKept", "e\xCC\x81", {'e', 0xCC, 0x81}},
    {"StrayContinuationByteIsDropped", "\x80z", {'z'}},
    {"CutSequenceIsDropped", "\xE2\x96", {}},
    {"OverlongLeadIsDropped", "\xC0\xAFk", {'k'}},
    {"ControlCharacterIsNotText", "\x03\x7F", {}},
    {"C1ControlIsNotText", "\xC2\x85\xC2\x9Fq", {'q'}},
    {"SurrogateIsDropped", "\xED\xA0\x80r", {'r'}},
};

class TextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextTest, GivesUtf8Bytes) {
  // The equals sign is 3Dh on its own while F3 is 0, 3Dh, so text bytes must come out without a
  // leading 0.
  EXPECT_EQ(MapTextInput(GetParam().utf8), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(WindowKeys, TextTest, ::testing::ValuesIn(kTextCases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// Fills in the bare SDL_KeyboardEvent, which is what the reader takes; no SDL queue or window is
// needed.
SDL_KeyboardEvent Press(SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t modifiers) {
  SDL_KeyboardEvent event{};
  event.type = SDL_KEYDOWN;
  event.state = SDL_PRESSED;
  event.keysym.scancode = scancode;
  event.keysym.sym = keycode;
  event.keysym.mod = modifiers;
  return event;
}

// SDL reports a press as a key event and then as text: one of them, never
// both, becomes bytes.
TEST(WindowKeyReader, NoKeyIsDeliveredTwice) {
  struct Step {
    SDL_KeyboardEvent press;
    const char* text;  // the text SDL reports after it, or null
  };
  // Both errors are covered, a doubled key and a lost one. The pad 1 and then the main row 1 must
  // give two bytes: the pad's from its key event with its text held back, the other's from its
  // text. Three would mean a double, one that the holding back went on too long. Escape sends no
  // text, so what is remembered for it must not swallow the q of the next press.
  const struct {
    const char* name;
    std::vector<Step> steps;
    Bytes bytes;
  } cases[] = {
      {"PadDigitWithNumLockOnce", {{Press(SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NUM), "5"}}, {'5'}},
      {"AltLetterDoesNotTypeTheLetter",
       {{Press(SDL_SCANCODE_C, SDLK_c, KMOD_LALT), "c"}},
       {0, 0x2E}},
      {"LetterByItsText", {{Press(SDL_SCANCODE_S, SDLK_s, KMOD_LSHIFT), "S"}}, {'S'}},
      {"TextAfterAnExtendedKeyWithoutTextIsKept",
       {{Press(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE), nullptr},
        {Press(SDL_SCANCODE_Q, SDLK_q, KMOD_NONE), "q"}},
       {0x1B, 'q'}},
      {"MainRowDigitAfterPadDigit",
       {{Press(SDL_SCANCODE_KP_1, SDLK_KP_1, KMOD_NUM), "1"},
        {Press(SDL_SCANCODE_1, SDLK_1, KMOD_NUM), "1"}},
       {'1', '1'}},
      {"RepeatedPadKeyEachTime",
       {{Press(SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NONE), nullptr},
        {Press(SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NONE), nullptr}},
       {0, 0x4B, 0, 0x4B}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    // A new reader for each case, because what it remembers of the last press would otherwise run
    // into the next case.
    WindowKeyReader reader;
    Bytes keys;
    bool break_request = false;
    for (const Step& step : row.steps) {
      // The bytes are added to the end of keys, so over several steps they show the order of the
      // presses as well as their values.
      reader.KeyDown(step.press, keys, break_request);
      // A null text stands for a press that SDL follows with no text event, so TextInput is not
      // called at all, which is different from calling it with an empty string.
      if (step.text != nullptr) reader.TextInput(step.text, keys);
    }
    EXPECT_EQ(keys, row.bytes);
    EXPECT_FALSE(break_request);
  }
}

// Ctrl+A gives its control byte 01h, but Ctrl+C must not give 03h: it only sets the flag and
// leaves the keys empty. The table above has the right Ctrl, this one the left.
TEST(WindowKeyReader, CtrlCIsTheBreakRequestAndTypesNothing) {
  WindowKeyReader reader;
  Bytes keys;
  bool break_request = false;
  reader.KeyDown(Press(SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL), keys, break_request);
  EXPECT_TRUE(break_request);
  EXPECT_TRUE(keys.empty());
}

}  // namespace
}  // namespace gav
