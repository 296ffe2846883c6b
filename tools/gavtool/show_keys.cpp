#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/terminal/terminal.h"
#include "tools/gavtool/gavtool.h"
#include "tools/gavtool/tool_files.h"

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

void ShowKey(const std::vector<std::uint8_t>& code) {
  std::printf("%s\n", KeyLine(code).c_str());
  std::fflush(stdout);
}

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

// The window needs SDL, and SDL brings some fifty libraries that would slow
// every start of gavtool: the window's key reader is a program of its own,
// installed beside gavtool or in its libexec folder.
int WindowKeys() {
  char self[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) throw ToolError("cannot find gavtool's own folder");
  self[length] = 0;
  std::string folder(self);
  folder.erase(folder.rfind('/') + 1);
  for (const std::string& helper :
       {folder + kWindowKeysProgram, folder + "../libexec/gavtool/" + kWindowKeysProgram}) {
    if (access(helper.c_str(), X_OK) != 0) continue;
    execl(helper.c_str(), helper.c_str(), static_cast<char*>(nullptr));
  }
  throw ToolError(std::string("this gavtool has no window support (") + kWindowKeysProgram +
                  " is missing)");
}

}  // namespace

std::string KeyLine(const std::vector<std::uint8_t>& code) {
  char text[64];
  if (code.size() == 2) {
    std::snprintf(text, sizeof text, "00h %02Xh   %s", code[1], ScanCodeName(code[1]));
  } else {
    std::snprintf(text, sizeof text, "%02Xh       %s", code[0], CharacterName(code[0]).c_str());
  }
  return text;
}

int ShowKeys(bool window) {
  return window ? WindowKeys() : TerminalKeys();
}

}  // namespace gav::tool
