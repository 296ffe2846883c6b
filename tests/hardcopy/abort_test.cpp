// The abort test between bands: F10 stops in order, other keys are used up
// one a band, a break request ends the program at the band's end.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "hardcopy/hard_copy.h"
#include "runtime/program_end.h"
#include "tests/fakes/fakes.h"
#include "tests/hardcopy/stream_support.h"

namespace gav::testing {
namespace {

// Mode 2 of a black picture: every band is ESC L C0h 03h, 960 x FFh, CR LF.
constexpr std::size_t kSpacingBytes = 3;
constexpr std::size_t kBlackMode2Band = 4 + 960 + 2;
constexpr std::size_t kBlackMode2Length = 56033;

// Keys pressed while a band is being sent: a press becomes visible once the
// printer has taken the given number of bytes, as a key typed during the band.
class KeysDuringPrinting : public Keyboard {
 public:
  struct Press {
    std::size_t after_bytes;
    std::vector<std::uint8_t> bytes;  // empty: a break request
  };
  KeysDuringPrinting(const RecordingPrinter& printer, std::vector<Press> presses)
      : printer_(printer), presses_(presses.begin(), presses.end()) {}

  bool KeyWaiting() override {
    Reveal();
    return break_pending_ || !typed_.empty();
  }
  int ReadKey() override {
    Reveal();
    if (break_pending_) return kBreakRequest;
    // A blocking read with nothing typed would wait for ever: report it.
    if (typed_.empty()) {
      ADD_FAILURE() << "key read with nothing typed";
      return kBreakRequest;
    }
    const std::uint8_t key = typed_.front();
    typed_.pop_front();
    return key;
  }
  bool BreakPending() override { return break_pending_; }
  void DiscardTypeAhead() override { typed_.clear(); }

  std::size_t KeysLeft() const { return typed_.size(); }

 private:
  void Reveal() {
    while (!presses_.empty() && presses_.front().after_bytes <= printer_.bytes.size()) {
      if (presses_.front().bytes.empty()) break_pending_ = true;
      typed_.insert(typed_.end(), presses_.front().bytes.begin(), presses_.front().bytes.end());
      presses_.pop_front();
    }
  }
  const RecordingPrinter& printer_;
  std::deque<Press> presses_;
  std::deque<std::uint8_t> typed_;
  bool break_pending_ = false;
};

// Somewhere in the middle of band b.
std::size_t DuringBand(int band) {
  return kSpacingBytes + band * kBlackMode2Band + 500;
}

struct AbortCase {
  const char* name;
  std::vector<KeysDuringPrinting::Press> presses;
  int bands_sent;  // 58: the copy runs to its end
  std::size_t keys_left;
};

const std::vector<AbortCase>& AbortCases() {
  static const std::vector<AbortCase> cases = {
      {"F10DuringBandFourStopsAfterIt", {{DuringBand(4), {0x00, 0x44}}}, 5, 0},
      {"F10DuringFirstBandStopsAfterIt", {{DuringBand(0), {0x00, 0x44}}}, 1, 0},
      {"F10DuringLastBandStillEndsOnce", {{DuringBand(57), {0x00, 0x44}}}, 58, 0},
      {"PlainKeyAheadOfF10DelaysTheStopOneBand", {{DuringBand(4), {'a', 0x00, 0x44}}}, 6, 0},
      {"CapitalDIsNotF10", {{DuringBand(4), {'D'}}}, 58, 0},
      {"ExtendedKeyWithScanCodeOfDIsF10Only", {{DuringBand(4), {'D', 0x00, 0x44}}}, 6, 0},
      {"OtherExtendedKeyIsUsedUpWhole", {{DuringBand(4), {0x00, 0x43, 0x00, 0x44}}}, 6, 0},
      {"ZeroScanCodeKeyDoesNotStop", {{DuringBand(2), {0x00, 0x00}}}, 58, 0},
      {"OneKeystrokePerBand", {{DuringBand(0), {'x', 'y', 'z', 0x00, 0x44}}}, 4, 0},
      {"KeysBeyondTheBandsStayQueued", {{DuringBand(55), {'1', '2', '3', '4', '5'}}}, 58, 2},
      {"KeysAfterTheStopStayQueued", {{DuringBand(1), {0x00, 0x44, '5', 0x1B}}}, 2, 2},
  };
  return cases;
}

class AbortTest : public ::testing::TestWithParam<AbortCase> {};

TEST_P(AbortTest, StreamEndsInOrder) {
  const AbortCase& row = GetParam();
  RecordingPrinter printer;
  KeysDuringPrinting keyboard(printer, row.presses);
  FakeConsole console;
  std::uint32_t DitherSeed = 0;
  HardCopy(FilledPicture(0x00), 0, 0, 2, DitherSeed, {printer, {keyboard, console}});

  const std::size_t expected = kSpacingBytes + row.bands_sent * kBlackMode2Band + 2;
  ASSERT_EQ(printer.bytes.size(), expected);
  if (row.bands_sent == 58) {
    EXPECT_EQ(expected, kBlackMode2Length);
  }

  // The bands sent are those of the whole copy, then one ESC 2.
  RecordingPrinter whole;
  FakeKeyboard idle;
  std::uint32_t other_seed = 0;
  HardCopy(FilledPicture(0x00), 0, 0, 2, other_seed, {whole, {idle, console}});
  Bytes prefix(whole.bytes.begin(),
               whole.bytes.begin() + static_cast<std::ptrdiff_t>(expected - 2));
  Append(prefix, {0x1B, 0x32});
  EXPECT_TRUE(SameStream(prefix, printer.bytes));

  EXPECT_EQ(keyboard.KeysLeft(), row.keys_left);
  EXPECT_EQ(printer.opens, 1);
  EXPECT_EQ(printer.closes, 1);
  EXPECT_EQ(console.transcript, "") << "the abort test writes nothing";
}

INSTANTIATE_TEST_SUITE_P(Keys, AbortTest, ::testing::ValuesIn(AbortCases()),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(AbortTestBreak, BreakDuringABandEndsTheProgramAfterItsLineEnd) {
  struct Case {
    const char* name;
    int band;
    std::int16_t mode;
  };
  const Case cases[] = {
      {"BreakDuringBandTwoModeTwo", 2, 2},
      {"BreakDuringFirstBand", 0, 2},
      {"BreakDuringLastBand", 57, 2},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    RecordingPrinter printer;
    KeysDuringPrinting keyboard(printer,
                                {{DuringBand(row.band), {'q'}}, {DuringBand(row.band), {}}});
    FakeConsole console;
    std::uint32_t DitherSeed = 0;
    try {
      HardCopy(FilledPicture(0x00), 0, 0, row.mode, DitherSeed, {printer, {keyboard, console}});
      ADD_FAILURE() << "the hard copy went on after a break";
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.code, 255);
    }
    EXPECT_EQ(printer.bytes.size(), kSpacingBytes + (row.band + 1) * kBlackMode2Band);
    ASSERT_GE(printer.bytes.size(), 2u);
    EXPECT_EQ(printer.bytes[printer.bytes.size() - 2], 0x0D);
    EXPECT_EQ(printer.bytes.back(), 0x0A) << "no ESC 2 after a break";
    EXPECT_EQ(printer.closes, 1) << "the channel is closed while unwinding";
    EXPECT_EQ(console.transcript, "^C\r\n");
    EXPECT_EQ(keyboard.KeysLeft(), 0u) << "the keys typed ahead are discarded";
  }
}

TEST(AbortTestBreak, ModeThreeStopAdvancesTheDitherByTheBandsSent) {
  RecordingPrinter printer;
  // Band 0 of the grade-0 picture in mode 3: 3 + 4 + 480 + 2 bytes.
  KeysDuringPrinting keyboard(printer, {{3 + 100, {0x00, 0x44}}});
  FakeConsole console;
  std::uint32_t DitherSeed = 0;
  HardCopy(FilledPicture(0x00), 0, 0, 3, DitherSeed, {printer, {keyboard, console}});
  EXPECT_EQ(printer.bytes.size(), 3u + 4 + 480 + 2 + 2);
  EXPECT_EQ(DitherSeed, 2336510208u) << "3840 draws for the one band sent";
}

}  // namespace
}  // namespace gav::testing
