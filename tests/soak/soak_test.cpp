// The soak: 10,000 random visits of the whole shell on the fakes, each from
// its own seed, with the rules of shell_harness.h checked after every one.
//
// A visit is a random user: viewing keys (windows, the full view, hard
// copies and the F10 that stops one), keys that end the viewing, menu
// choices with typed and edited names, a directory to list, and now and then
// a missing driver file, a short or unreadable picture, no memory, a printer
// that is not ready, a Ctrl-Break while printing. The keys run out into a
// break request, so every visit ends.
//
// A failing visit is reported with its seed; GAV_SOAK_SEED=SEED runs that one
// visit alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/fuzz/shell_harness.h"

namespace gav::testing {
namespace {

constexpr std::uint32_t kFirstSeed = 0x5EED0000;
constexpr int kVisits = 10000;

class RandomUser {
 public:
  explicit RandomUser(std::uint32_t seed) : random_(seed) {}

  ShellSetup Visit() {
    ShellSetup setup;
    const int driver = Below(100);
    setup.driver = driver < 94   ? ShellSetup::Driver::kGood
                   : driver < 97 ? ShellSetup::Driver::kMissing
                                 : ShellSetup::Driver::kDamaged;
    setup.memory = Below(100) >= 1;
    const int argument = Below(100);
    if (argument < 2) setup.argument.clear();
    if (argument == 2) setup.argument = "NOSUCH.PIC";
    setup.picture = Picture();
    const int picture = Below(100);
    if (picture < 3) setup.picture.resize(Below(kPictureBytes));
    if (picture == 3) setup.picture.resize(kPictureBytes + 1 + Below(100), 0x70);
    if (picture == 4) setup.picture_read_error = Below(2) ? 152 : 5;
    constexpr std::uint8_t kStatuses[] = {0x90, 0x90, 0x90, 0x90, 0x90, 0x90,
                                          0x08, 0x28, 0x20, 0x01, 0xFF};
    setup.printer_status = kStatuses[Below(sizeof kStatuses)];
    for (int entry = Below(7); entry > 0; --entry) setup.directory_names.push_back(Name());
    if (Below(100) < 3) setup.standard_input.assign(kPictureBytes, 0x42);
    if (Below(100) < 8) setup.break_at_printer_byte = 1 + Below(120000);
    for (int step = Below(40); step > 0; --step) Step(setup.keys);
    return setup;
  }

 private:
  int Below(std::size_t bound) {
    return static_cast<int>(std::uniform_int_distribution<std::size_t>(0, bound - 1)(random_));
  }

  // A picture of runs of one byte each, some with the fourth bit set.
  std::vector<std::uint8_t> Picture() {
    std::vector<std::uint8_t> bytes(kPictureBytes);
    const std::uint8_t mask = Below(4) == 0 ? 0xFF : 0x77;
    for (std::size_t at = 0; at < bytes.size();) {
      const std::size_t run = std::min<std::size_t>(1 + Below(2048), bytes.size() - at);
      std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), run,
                  static_cast<std::uint8_t>(Below(256) & mask));
      at += run;
    }
    return bytes;
  }

  std::string Name() {
    static constexpr const char* kNames[] = {
        "FACE.PIC", "HOUSE.PIC", "OLD.PIC", "x.pic", "A-VERY-LONG-PICTURE-NAME.PIC", "SUN.PIC"};
    std::string name = kNames[Below(std::size(kNames))];
    if (Below(20) == 0)
      name.insert(name.begin() + Below(name.size()), static_cast<char>(Below(32)));
    return name;
  }

  void Type(std::vector<std::uint8_t>& keys, std::string_view text) {
    keys.insert(keys.end(), text.begin(), text.end());
  }
  void Extended(std::vector<std::uint8_t>& keys, std::uint8_t scan_code) {
    keys.push_back(0);
    keys.push_back(scan_code);
  }

  // A typed answer: a name, some editing keys, Enter.
  void Answer(std::vector<std::uint8_t>& keys) {
    static constexpr const char* kAnswers[] = {"FACE.PIC", "HOUSE.PIC", "face.pic", "NOSUCH",
                                               "",         "HERC.BGI",  "PICS",     "C:"};
    Type(keys, kAnswers[Below(std::size(kAnswers))]);
    static constexpr std::uint8_t kEditing[] = {0x08, 0x13, 0x1B, 0x01, 0x04, 0x06, 'X'};
    for (int edit = Below(5) == 0 ? Below(4) : 0; edit > 0; --edit)
      keys.push_back(kEditing[Below(std::size(kEditing))]);
    keys.push_back('\r');
  }

  void Step(std::vector<std::uint8_t>& keys) {
    static constexpr std::uint8_t kPad[] = {0x47, 0x48, 0x49, 0x4B, 0x4D, 0x4F, 0x50, 0x51, 0x52};
    const int choice = Below(100);
    if (choice < 30) {
      keys.push_back(static_cast<std::uint8_t>('0' + Below(10)));  // a window by its digit
    } else if (choice < 45) {
      Extended(keys, kPad[Below(std::size(kPad))]);
    } else if (choice < 52) {
      keys.push_back(Below(2) ? '.' : 'S');  // the full view
      if (Below(2)) Extended(keys, 0x53);
    } else if (choice < 57) {
      Extended(keys, static_cast<std::uint8_t>(0x3B + Below(3)));  // F1 to F3
      if (Below(3) == 0) Extended(keys, 0x44);                     // F10 typed ahead
      if (Below(6) == 0) keys.push_back(0);                        // a key cut in half
    } else if (choice < 60) {
      keys.push_back(static_cast<std::uint8_t>(";<="[Below(3)]));
    } else if (choice < 72) {
      static constexpr std::uint8_t kEnding[] = {0x1B, 'g', 0x03, 0xFF, '>', 0x0D, ' '};
      keys.push_back(kEnding[Below(std::size(kEnding))]);
    } else if (choice < 76) {
      Extended(keys, static_cast<std::uint8_t>(0x3E + Below(6)));  // F4 to F9 end it too
    } else if (choice < 86) {
      keys.push_back(Below(2) ? 'A' : 'a');
      Answer(keys);
    } else if (choice < 93) {
      keys.push_back(Below(2) ? 'D' : 'd');
      Answer(keys);
      Answer(keys);
    } else {
      keys.push_back(Below(2) ? 'Q' : 'q');
    }
  }

  std::mt19937 random_;
};

std::string Describe(const ShellSetup& setup, const ShellOutcome& outcome) {
  std::string text = "argument \"" + setup.argument + "\", exit code " +
                     std::to_string(outcome.exit_code) + ", keys:";
  for (const std::uint8_t key : setup.keys) text += " " + harness::Hex(key);
  for (const std::string& rule : outcome.broken) text += "\n  " + rule;
  return text;
}

TEST(Soak, RandomVisitsKeepEveryRule) {
  std::uint32_t first = kFirstSeed;
  int visits = kVisits;
  if (const char* seed = std::getenv("GAV_SOAK_SEED")) {
    first = static_cast<std::uint32_t>(std::strtoul(seed, nullptr, 0));
    visits = 1;
  }
  int failures = 0;
  std::size_t copies = 0;
  std::size_t exits[256] = {};
  for (int visit = 0; visit < visits; ++visit) {
    const std::uint32_t seed = first + static_cast<std::uint32_t>(visit);
    const ShellSetup setup = RandomUser(seed).Visit();
    auto globals = std::make_unique<Globals>();
    const ShellOutcome outcome = RunCheckedShell(setup, *globals);
    copies += outcome.hard_copies;
    ++exits[outcome.exit_code & 0xFF];
    if (!outcome.broken.empty() && ++failures <= 5)
      ADD_FAILURE() << "GAV_SOAK_SEED=" << seed << ": " << Describe(setup, outcome);
  }
  EXPECT_EQ(failures, 0);
  // The visits must reach what they are meant to soak.
  if (visits == kVisits) {
    EXPECT_GT(copies, 0U);
    for (const int code : {0, 1, 2, 100, 203, 255}) EXPECT_GT(exits[code], 0U) << code;
  }
  std::printf("%d visits, %zu hard copies; exit codes 0: %zu, 1: %zu, 2: %zu, 100: %zu, 255: %zu\n",
              visits, copies, exits[0], exits[1], exits[2], exits[100], exits[255]);
}

}  // namespace
}  // namespace gav::testing
