// The built gav on a pseudo-terminal, where a new user meets it: the alert
// with no sound device, a display that falls back, names and typed text in
// UTF-8.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/build_features.h"
#include "tests/support/gav_visit.h"
#include "tests/support/pty_session.h"
#include "tests/support/temp_folder.h"
#include "tests/support/terminal_keys.h"

namespace gav {
namespace {

using testing::Printable;
using testing::PtyOptions;
using testing::PtySession;
using namespace std::chrono_literals;

std::size_t Occurrences(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + part.size()))
    ++count;
  return count;
}

class GavUserEdges : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(std::string(GAV_BINARY_DIR) + "/HERC.BGI", folder_ / "HERC.BGI");
    WritePicture("GREY.PIC");
  }
  void WritePicture(const std::string& name) const {
    std::ofstream(folder_ / name, std::ios::binary) << std::string(32768, '\x44');
  }

  PtyOptions Gav(std::string argument,
                 std::vector<std::pair<std::string, std::string>> environment) const {
    PtyOptions options = testing::GavOptions(folder_.Path(), {std::move(argument)}, environment);
    options.capture_stdout = true;
    return options;
  }

  // Esc ends the viewing, Q at the menu the run, with exit code 0.
  static void EndViewingAndQuit(PtySession& session) {
    session.Pump(300ms);
    session.SendLoneEsc();
    ASSERT_TRUE(session.WaitFor(testing::kMenuLine)) << Printable(session.Output());
    session.Send("q");
    const auto status = session.WaitExit();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->code, 0);
  }

  // F1 with no printer (the alert), Esc, Q: what the terminal received.
  std::string AlertRun(std::vector<std::pair<std::string, std::string>> environment) const {
    PtySession session(Gav("GREY.PIC", std::move(environment)));
    session.Pump(300ms);
    session.Send(testing::kF1);
    session.Pump(600ms);
    EndViewingAndQuit(session);
    return session.Output();
  }

  testing::TempFolder folder_{"gav-edges"};
};

// No sound device anywhere: the sound servers unreachable, ALSA's cards
// missing. The sound library would tell standard error (the terminal) so.
const std::vector<std::pair<std::string, std::string>> kNoSoundDevice = {
    {"GAV_DISPLAY", "none"},
    {"PULSE_SERVER", "unix:/nonexistent/gav-no-sound"},
    {"PIPEWIRE_REMOTE", "/nonexistent/gav-no-sound"},
    {"ALSA_CARD", "gav-no-such-card"},
};

TEST_F(GavUserEdges, AlertWithNoSoundDeviceShowsOnlyGavsOwnBytes) {
  auto bell = kNoSoundDevice;
  bell.emplace_back("GAV_SPEAKER", "bell");
  const std::string expected = AlertRun(bell);
  ASSERT_NE(expected.find('\a'), std::string::npos) << Printable(expected);

  struct Case {
    const char* name;
    const char* audio_driver;  // SDL's choice; empty: its own order
  };
  for (const Case& each : {Case{"SdlsOwnOrder", ""}, Case{"AlsaNamed", "alsa"}}) {
    SCOPED_TRACE(each.name);
    auto automatic = kNoSoundDevice;
    automatic.emplace_back("GAV_SPEAKER", "auto");
    if (*each.audio_driver != '\0') automatic.emplace_back("SDL_AUDIODRIVER", each.audio_driver);
    const std::string shown = AlertRun(automatic);
    EXPECT_EQ(shown.find("ALSA"), std::string::npos) << Printable(shown);
    EXPECT_EQ(shown, expected) << Printable(shown);
  }
}

TEST_F(GavUserEdges, NamedDisplayThatFallsBackSaysSoAgainAfterTheTerminalIsBack) {
  if (!testing::kBuiltWithTerminalGraphics) GTEST_SKIP() << testing::kNeedsTerminalGraphics;
  PtyOptions options = Gav(
      "GREY.PIC",
      {{"GAV_DISPLAY", "window"}, {"GAV_TERMINAL_GRAPHICS", "symbols"}, {"GAV_SPEAKER", "none"}});
  options.unset.push_back("SDL_VIDEODRIVER");
  PtySession session(std::move(options));
  EndViewingAndQuit(session);
  EXPECT_TRUE(testing::SameMode(session.ModeNow(), session.ModeAtStart()));

  const std::string notice =
      "gav: GAV_DISPLAY=window: no desktop: DISPLAY and WAYLAND_DISPLAY are unset; using "
      "terminal\r\n";
  const std::string& shown = session.Output();
  EXPECT_EQ(Occurrences(shown, notice), 2U) << Printable(shown);
  // Once before the terminal display draws the picture ...
  EXPECT_LT(shown.find(notice), shown.find("\x1b[H")) << Printable(shown);
  // ... and once more as the very last bytes, after the closing hint and
  // after whatever gave the terminal back.
  ASSERT_GE(shown.size(), notice.size());
  EXPECT_EQ(shown.substr(shown.size() - notice.size()), notice) << Printable(shown);
  EXPECT_LT(shown.find("Remember !"), shown.rfind(notice)) << Printable(shown);
}

// A photo given for a picture still loads (any 32768 bytes are one), and
// after the terminal is back one line says what it is and how to convert it;
// a picture that begins with no image's signature gets no such line.
TEST_F(GavUserEdges, ImageLoadedAsAPictureIsNamedOnceAfterTheTerminalIsBack) {
  std::string photo = "\xFF\xD8\xFF\xE0";
  photo.resize(40000, '\x5A');
  std::ofstream(folder_ / "photo.jpg", std::ios::binary) << photo;
  const struct {
    const char* name;
    const char* file;
    std::size_t notices;
  } rows[] = {{"Photo", "photo.jpg", 1}, {"Picture", "GREY.PIC", 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    PtySession session(Gav(row.file, {{"GAV_DISPLAY", "none"}, {"GAV_SPEAKER", "none"}}));
    EndViewingAndQuit(session);
    const std::string notice =
        "gav: photo.jpg looks like a JPEG image, not a .PIC picture: gavtool import photo.jpg "
        "OUT.PIC converts it\r\n";
    const std::string& shown = session.Output();
    EXPECT_EQ(Occurrences(shown, "looks like"), row.notices) << Printable(shown);
    if (row.notices == 0) continue;
    ASSERT_GE(shown.size(), notice.size());
    EXPECT_EQ(shown.substr(shown.size() - notice.size()), notice) << Printable(shown);
  }
}

// Whether text is the given fields one after another, in any order.
bool IsFieldsInSomeOrder(std::string_view text, std::vector<std::string> fields) {
  while (!fields.empty()) {
    bool found = false;
    for (auto field = fields.begin(); field != fields.end(); ++field) {
      if (text.substr(0, field->size()) != *field) continue;
      text.remove_prefix(field->size());
      fields.erase(field);
      found = true;
      break;
    }
    if (!found) return false;
  }
  return text.empty();
}

TEST_F(GavUserEdges, Utf8NameListedInItsFieldTypedBackAndLoaded) {
  const std::string name = "Ünïcødé 画.PIC";  // 14 cells: 画 fills two
  WritePicture("FACE.PIC");
  WritePicture("HOUSE.PIC");
  WritePicture(name);
  PtySession session(Gav("GREY.PIC", {{"GAV_DISPLAY", "none"}, {"GAV_SPEAKER", "none"}}));
  session.Pump(300ms);
  session.SendLoneEsc();
  ASSERT_TRUE(session.WaitFor(testing::kMenuLine)) << Printable(session.Output());
  session.Send("d\r");
  ASSERT_TRUE(session.WaitFor("Select one : ")) << Printable(session.Output());

  const std::string& shown = session.Output();
  const std::string before = "Picture file drive or path : \r\n\r\n";
  const std::size_t start = shown.find(before) + before.size();
  const std::size_t end = shown.find("\r\nSelect one : ");
  ASSERT_NE(shown.find(before), std::string::npos) << Printable(shown);
  ASSERT_NE(end, std::string::npos) << Printable(shown);
  // Every field is 16 cells wide, so the neighbours keep their columns
  // whatever order the directory gives.
  EXPECT_TRUE(IsFieldsInSomeOrder(
      std::string_view(shown).substr(start, end - start),
      {"        GREY.PIC", "        FACE.PIC", "       HOUSE.PIC", "  " + name}))
      << Printable(shown.substr(start, end - start));

  // Typed back with a slip: X and 画 go again, one Backspace each.
  const std::size_t mark = shown.size();
  session.Send("Ünïcødé 画X\x7f\x7f画.PIC\r");
  ASSERT_TRUE(session.WaitFor("PIC\r\n", 5s, mark)) << Printable(session.Output());
  EXPECT_NE(session.Output().find("Select one : Ünïcødé 画X\b \b\b \b\b \b画.PIC\r\n", mark - 13),
            std::string::npos)
      << Printable(session.Output().substr(mark));
  // The bytes as typed name the file: it loads and is viewed.
  EndViewingAndQuit(session);
  EXPECT_EQ(session.Stdout(), "");
}

TEST_F(GavUserEdges, TypedBytesOfNoCharacterShowAsTheirSymbolsAndNameNoFile) {
  PtySession session(Gav("GREY.PIC", {{"GAV_DISPLAY", "none"}, {"GAV_SPEAKER", "none"}}));
  session.Pump(300ms);
  session.SendLoneEsc();
  ASSERT_TRUE(session.WaitFor(testing::kMenuLine)) << Printable(session.Output());
  session.Send("a");
  ASSERT_TRUE(session.WaitFor("File name : ")) << Printable(session.Output());
  // B0h alone, C3h cut short by "(", a lone continuation byte.
  session.Send("\xb0\xc3(\x9c\r");
  const auto status = session.WaitExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->code, 2);
  EXPECT_NE(session.Output().find("File name : ░├(£\r\n"), std::string::npos)
      << Printable(session.Output());
  EXPECT_EQ(session.Stdout().rfind("Runtime error 002 at ", 0), 0U) << session.Stdout();
}

std::string WithLineFeeds(std::string text) {
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
    text.erase(at, 1);
  return text;
}

TEST_F(GavUserEdges, HelpOptionWritesTheConsoleHelpToStandardOutput) {
  WritePicture("--help");  // a picture of that name takes no part
  PtySession console_help(Gav("", {{"GAV_DISPLAY", "none"}}));
  ASSERT_TRUE(console_help.WaitExit());
  ASSERT_NE(console_help.Output().find("Usage :"), std::string::npos);

  // A setting gav cannot use stops a picture's run, never --help.
  PtySession option(Gav("--help", {{"GAV_DISPLAY", "no-such-display"}}));
  const auto status = option.WaitExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->code, 0);
  EXPECT_EQ(option.Stdout(), WithLineFeeds(console_help.Output()));
  EXPECT_EQ(option.Output(), "") << "the terminal is not touched: " << Printable(option.Output());
}

TEST_F(GavUserEdges, VersionOptionWritesOneLine) {
  PtySession session(Gav("--version", {{"GAV_DISPLAY", "none"}}));
  const auto status = session.WaitExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->code, 0);
  EXPECT_EQ(session.Stdout().rfind("gav ", 0), 0U) << session.Stdout();
  EXPECT_EQ(session.Stdout().find('\n'), session.Stdout().size() - 1) << session.Stdout();
  EXPECT_EQ(session.Output(), "");
}

TEST_F(GavUserEdges, PictureNamedLikeTheOptionOpensThroughItsPath) {
  WritePicture("--help");
  PtySession session(Gav("./--help", {{"GAV_DISPLAY", "none"}, {"GAV_SPEAKER", "none"}}));
  EndViewingAndQuit(session);
  EXPECT_EQ(session.Stdout(), "");
}

TEST_F(GavUserEdges, OptionsOtherThanTheExactTwoArePicturePaths) {
  for (const char* argument : {"-h", "--HELP", "--help=yes", "--version2"}) {
    SCOPED_TRACE(argument);
    PtySession session(Gav(argument, {{"GAV_DISPLAY", "none"}}));
    const auto status = session.WaitExit();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->code, 2);
    EXPECT_EQ(session.Stdout().rfind("Runtime error 002 at ", 0), 0U) << session.Stdout();
  }
}

TEST_F(GavUserEdges, HelpToAFullStandardOutputSaysSoAndFails) {
  PtyOptions options = Gav("", {});
  options.argv = {"/bin/sh", "-c", "exec \"$0\" --help >/dev/full", testing::GavPath()};
  options.capture_stdout = false;
  options.capture_stderr = true;
  PtySession session(std::move(options));
  const auto status = session.WaitExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->code, 74);
  EXPECT_EQ(session.Stderr(), "gav: standard output: No space left on device\n");
}

}  // namespace
}  // namespace gav
