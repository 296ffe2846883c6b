// gavtool keys --window under Xvfb: keys typed into the window, as xdotool
// types them, are shown with the codes gav reads; Ctrl-C in the window ends it.
// A character outside ASCII shows as its UTF-8 bytes, one line each, as gav
// reads them and as gavtool keys shows them from a terminal. (xdotool may
// lose a character outside its keymap that is the first it types in a call,
// so an x leads them. For such a character xdotool also maps a spare key
// while it types and takes it back or remaps it at once; a program that
// reads the key a little later, as on a loaded machine, finds the next
// character or none there. So the two are put on spare keys first, and
// xdotool only presses them.)
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/temp_folder.h"
#include "tests/tools/tool_support.h"

namespace gav::testing {
namespace {

TEST(WindowKeys, TypedKeysShownUntilCtrlC) {
  if (std::system("command -v xvfb-run >/dev/null && command -v xdotool >/dev/null && "
                  "command -v xmodmap >/dev/null") != 0)
    GTEST_SKIP() << "xvfb-run, xdotool or xmodmap missing";
  const std::string helper = std::string(GAV_BINARY_DIR) + "/tools/gavtool/gavtool-window-keys";
  if (access(helper.c_str(), X_OK) != 0) GTEST_SKIP() << "built without the window";
  const TempFolder folder{"gavtool-window-keys"};
  const std::string out = (folder / "keys.out").string();
  const std::string script =
      kGavtool + " keys --window > " + out + " 2>&1 & pid=$!\n" +
      "for i in $(seq 100); do w=$(xdotool search --name 'gavtool keys' 2>/dev/null | head -1); "
      "[ -n \"$w\" ] && break; sleep 0.1; done\n"
      "set -- $(xmodmap -pke | awk 'NF == 3 { print $2 }' | tail -2)\n"
      "xmodmap -e \"keycode $1 = eacute\" -e \"keycode $2 = U753B\"\n"
      "sleep 0.3; xdotool windowfocus --sync $w 2>/dev/null\n"
      "xdotool key --window $w a Up F1 2>/dev/null\n"
      "xdotool type --window $w 'x\xC3\xA9\xE7\x94\xBB' 2>/dev/null\n"  // xé画
      "xdotool key --window $w ctrl+c 2>/dev/null\n"
      "for i in $(seq 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done\n"
      "kill $pid 2>/dev/null; wait $pid; echo \"rc=$?\" >> " +
      out + "\n";
  WriteBytes(folder / "run.sh", Text(script));
  ASSERT_EQ(std::system(("timeout 60 xvfb-run -a bash " + (folder / "run.sh").string()).c_str()),
            0);
  const std::vector<std::uint8_t> bytes = ReadBytes(out);
  const std::string shown(bytes.begin(), bytes.end());
  EXPECT_NE(
      shown.find("61h       'a'\n00h 48h   Up\n00h 3Bh   F1\n"
                 "78h       'x'\nC3h       \nA9h       \nE7h       \n94h       \nBBh       \n"),
      std::string::npos)
      << shown;
  EXPECT_NE(shown.find("rc=0"), std::string::npos) << shown;
}

}  // namespace
}  // namespace gav::testing
