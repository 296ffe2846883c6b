// The end-of-run line for a hard-copy key that found no printer: its words,
// that it comes once and only at the end, and the key it names.
#include "wiring/linux/printer_notice.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/fakes/fakes.h"
#include "tests/support/temp_folder.h"
#include "wiring/linux/recent_key.h"

namespace gav {
namespace {

// What standard error, a file here, holds so far.
std::string Held(const std::filesystem::path& path) {
  // Opened anew on each call, so it sees what has been written through the other descriptor up to
  // then.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A reason follows a colon and replaces the advice to set GAV_PRINTER; an empty reason leaves the
// advice in. An empty key name turns into "a hard copy".
TEST(PrinterNotice, WordsNameTheKeyAndWhatThePrinterSaid) {
  const struct {
    const char* name;
    std::string_view key;
    std::string_view why;
    std::string_view notice;
  } cases[] = {
      {"NoPrinterSet", "F1", "", "no printer was ready for F1 (set GAV_PRINTER, see man gav)"},
      {"StoppedQueue", "F3", "CUPS queue lab was stopped",
       "no printer was ready for F3: CUPS queue lab was stopped (see man gav)"},
      {"KeyWithoutName", "", "",
       "no printer was ready for a hard copy (set GAV_PRINTER, see man gav)"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(NotReadyNotice(row.key, row.why), row.notice);
  }
}

// Statuses read one after another, the key each readiness test answers, and
// what standard error holds while the board lives and after it goes.
struct Run {
  std::vector<std::uint8_t> statuses;
  // Paired with statuses by index, so it needs at least as many entries.
  std::vector<std::string_view> keys;
  // No value keeps the notice from being posted; an empty string gives the notice without a
  // reason, and other text is quoted in it.
  std::optional<std::string> why;
};

struct Said {
  std::string during;
  std::string at_end;
  std::vector<std::uint8_t> read;
};

// Feeds the statuses one by one through a PrinterNotice around a fake printer, with a file in the
// place of standard error. The file is read twice, before and after the board's scope closes,
// which separates what is said at once from what waits for the end.
Said Watch(const Run& run) {
  const testing::TempFolder folder{"gav-printer-notice"};
  const std::filesystem::path standard_error = folder / "stderr";
  const int descriptor = ::open(standard_error.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  EXPECT_GE(descriptor, 0);
  Said said;
  {
    NoticeBoard board(descriptor);
    auto printer = std::make_unique<testing::RecordingPrinter>();
    // Ownership goes to the PrinterNotice below; this pointer is kept to set the fake's status and
    // holds only while that object lives.
    testing::RecordingPrinter* fake = printer.get();
    std::size_t turn = 0;
    // The key callback holds turn by reference, so it names the key of the reading under way.
    // Being declared after the board, this object is destroyed before it.
    PrinterNotice watched(
        std::move(printer), [&run] { return run.why; }, [&run, &turn] { return run.keys[turn]; },
        board);
    for (; turn < run.statuses.size(); ++turn) {
      fake->status = run.statuses[turn];
      said.read.push_back(watched.ReadStatus());
    }
    said.during = Held(standard_error);
  }
  ::close(descriptor);
  said.at_end = Held(standard_error);
  return said;
}

// 90h lacks the error bit 08h, so F1 is passed over; 08h then fixes F2 as the key. The later
// failures, 28h with F3 and 08h with F1, add no second line and do not change the name.
TEST(PrinterNotice, OnceAtTheEndNamingTheFirstKeyThatFoundNoPrinter) {
  const Said said = Watch({{0x90, 0x08, 0x28, 0x08}, {"F1", "F2", "F3", "F1"}, ""});
  EXPECT_EQ(said.read, (std::vector<std::uint8_t>{0x90, 0x08, 0x28, 0x08}))
      << "every status passes unchanged";
  EXPECT_EQ(said.during, "") << "nothing while gav runs: the alert is the sign then";
  EXPECT_EQ(said.at_end, "gav: no printer was ready for F2 (set GAV_PRINTER, see man gav)\n");
}

TEST(PrinterNotice, AQueueSaysWhyAndAReadyPrinterNothing) {
  EXPECT_EQ(
      Watch({{0x08}, {"F2"}, "the CUPS server had no queue nosuch"}).at_end,
      "gav: no printer was ready for F2: the CUPS server had no queue nosuch (see man gav)\n");
  // Busy, out of paper without the error bit: the readiness test passes.
  EXPECT_EQ(Watch({{0x90, 0x10, 0x20}, {"F1", "F1", "F1"}, ""}).at_end, "");
}

// Both statuses carry the error bit, so the silence comes from the missing reason alone.
TEST(PrinterNotice, APrinterWithNothingToSayIsSilent) {
  const Said said = Watch({{0x08, 0x28}, {"F1", "F2"}, std::nullopt});
  EXPECT_EQ(said.read, (std::vector<std::uint8_t>{0x08, 0x28}));
  EXPECT_EQ(said.at_end, "");
}

// The last byte alone decides, with or without the 00h of an extended key before it: ';' is 3Bh,
// the code of F1, and '<' is 3Ch, that of F2. A letter read afterwards clears the name, as 00h 3Bh
// 'a' shows.
TEST(RecentKey, NamesTheLastKeyByteAsGavTakesIt) {
  const struct {
    const char* name;
    std::vector<std::uint8_t> keys;
    std::string_view last;
  } cases[] = {
      {"ExtendedF3", {0x00, 0x3D}, "F3"},
      {"SemicolonIsF1", {';'}, "F1"},
      {"LessThanIsF2AfterALetter", {'a', '<'}, "F2"},
      {"ALetterIsNoExtendedKey", {0x00, 0x3B, 'a'}, ""},
      {"NothingYet", {}, ""},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    testing::FakeKeyboard below(row.keys);
    RecentKey keyboard(below);
    for (std::size_t i = 0; i < row.keys.size(); ++i)
      EXPECT_EQ(keyboard.ReadKey(), row.keys[i]) << "every byte passes unchanged";
    EXPECT_EQ(keyboard.LastKeyName(), row.last);
  }
}

}  // namespace
}  // namespace gav
