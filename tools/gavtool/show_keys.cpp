/*
 * Prints the code and name of each key pressed, from one of two sources chosen by ShowKeys.
 * TerminalKeys loops in this process, reading through a KeyQueue and printing lines made by
 * KeyLine until a break request. WindowKeys replaces the process with a helper program, so it
 * comes back only by throwing.
 */
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"
#include "platform/pc/scan_codes.h"
#include "platform/terminal/terminal.h"
#include "tools/gavtool/gavtool.h"
#include "tools/gavtool/tool_files.h"
#include "wiring/linux/key_queue.h"

namespace gav::tool {
namespace {

// The extended keys gav knows, by PC scan code.
std::string_view ScanCodeName(std::uint8_t scan_code) {
  const pc::ScanCodeRow* row = pc::FindScanCode(scan_code);
  return row != nullptr ? row->name : std::string_view();
}

// The switch must come before the Ctrl rule, which would call 0x0D Ctrl+M. That rule adds the byte
// to '@' (0x40), so 0x01 gives Ctrl+A. Bytes from 0x7F up get an empty name.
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
  KeyQueue keyboard(terminal.get());
  std::fputs(kKeysIntro, stdout);
  std::fflush(stdout);
  for (;;) {
    const int key = keyboard.ReadKey();
    if (key == kBreakRequest) break;
    if (key != 0) {
      ShowKey({static_cast<std::uint8_t>(key)});
      continue;
    }
    // A 0 is only the first half of an extended key: the next read gives its scan code, and the
    // two are shown as one key.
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
  // Keeps the slash: /usr/bin/gavtool leaves /usr/bin/, to which both candidates are appended.
  folder.erase(folder.rfind('/') + 1);
  for (const std::string& helper :
       {folder + kWindowKeysProgram, folder + "../libexec/gavtool/" + kWindowKeysProgram}) {
    if (access(helper.c_str(), X_OK) != 0) continue;
    // Returns only on failure; the loop then tries the next place, and the throw below follows the
    // last.
    execl(helper.c_str(), helper.c_str(), static_cast<char*>(nullptr));
  }
  throw ToolError(std::string("this gavtool has no window support (") + kWindowKeysProgram +
                  " is missing)");
}

}  // namespace

std::string KeyLine(const std::vector<std::uint8_t>& code) {
  char text[64];
  // Two bytes are 0 and a scan code; otherwise code[0] is read, so code must not be empty.
  if (code.size() == 2) {
    const std::string_view name = ScanCodeName(code[1]);
    std::snprintf(text, sizeof text, "00h %02Xh   %.*s", code[1], static_cast<int>(name.size()),
                  name.data());
  } else {
    std::snprintf(text, sizeof text, "%02Xh       %s", code[0], CharacterName(code[0]).c_str());
  }
  return text;
}

int ShowKeys(KeySourceKind source) {
  return source == KeySourceKind::kWindow ? WindowKeys() : TerminalKeys();
}

}  // namespace gav::tool
