// Displays tried in turn: the first that opens is used, failures said once.
#include "wiring/linux/display_chain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gav {
namespace {

// A display that records its calls, or fails to open.
class FakeDisplay : public Display {
 public:
  // The displays of one chain write to the same log, so it shows the order in which they are
  // tried. They hold it by reference, and it has to outlive them.
  FakeDisplay(std::vector<std::string>& log, std::string name, bool fails)
      : log_(log), name_(std::move(name)), fails_(fails) {}
  void Open() override {
    // Logged before the throw, so a failed try still shows as an open, with nothing from that
    // display after it.
    log_.push_back(name_ + " open");
    if (fails_) throw DisplayUnavailable{"no " + name_ + " here"};
  }
  void Present(const HerculesPage&) override { log_.push_back(name_ + " present"); }
  void Close() override { log_.push_back(name_ + " close"); }
  void SetTitle(std::string_view title) override {
    log_.push_back(name_ + " title " + std::string(title));
  }

 private:
  std::vector<std::string>& log_;
  std::string name_;
  bool fails_;
};

struct ChainCase {
  const char* name;
  bool window_fails;
  bool window_named;
  std::vector<std::string> log;
  std::vector<std::string> reports;
  std::string in_use;
};

// One SetTitle gives a title line before both opens, so the title is kept and handed over at each
// opening. After the window has failed, the second Open starts at the terminal: the window is
// tried once, and its failure is not reported again.
const ChainCase kChainCases[] = {
    {"WindowOpensAndIsUsed",
     false,
     true,
     {"window title A.PIC", "window open", "window present", "window close", "window title A.PIC",
      "window open", "window close"},
     {},
     "window"},
    {"NamedWindowFailsSaysWhyOnce",
     true,
     true,
     {"window title A.PIC", "window open", "terminal title A.PIC", "terminal open",
      "terminal present", "terminal close", "terminal title A.PIC", "terminal open",
      "terminal close"},
     {"GAV_DISPLAY=window: no window here; using terminal"},
     "terminal"},
    {"AutoWindowFailsSilently",
     true,
     false,
     {"window title A.PIC", "window open", "terminal title A.PIC", "terminal open",
      "terminal present", "terminal close", "terminal title A.PIC", "terminal open",
      "terminal close"},
     {},
     "terminal"},
};

class ChainTest : public ::testing::TestWithParam<ChainCase> {};

TEST_P(ChainTest, NextDisplayDownTheList) {
  const ChainCase& row = GetParam();
  std::vector<std::string> log;
  std::vector<std::string> reports;
  std::vector<FallbackDisplay::Choice> choices;
  // The last field says whether the window was asked for by name. The two failing rows have equal
  // logs and differ in this flag, which alone brings the report.
  choices.push_back(
      {"window", std::make_unique<FakeDisplay>(log, "window", row.window_fails), row.window_named});
  choices.push_back({"terminal", std::make_unique<FakeDisplay>(log, "terminal", false), false});
  FallbackDisplay display(std::move(choices),
                          [&reports](std::string_view line) { reports.emplace_back(line); });
  display.SetTitle("A.PIC");
  const HerculesPage page{};
  display.Open();
  display.Present(page);
  display.Close();
  display.Present(page);  // not open: nothing
  display.Open();
  display.Close();
  EXPECT_EQ(log, row.log);
  EXPECT_EQ(reports, row.reports);
  // Asked after the last Close: the name of the display settled on stays known while nothing is
  // open.
  EXPECT_EQ(display.CurrentName(), row.in_use);
}

INSTANTIATE_TEST_SUITE_P(DisplayChain, ChainTest, ::testing::ValuesIn(kChainCases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(FallbackDisplay, EveryDisplayFailingLeavesNothingOpen) {
  std::vector<std::string> log;
  std::vector<std::string> reports;
  std::vector<FallbackDisplay::Choice> choices;
  // With no second display to fall back to, the report ends at the reason and has no "; using"
  // part.
  choices.push_back({"window", std::make_unique<FakeDisplay>(log, "window", true), true});
  FallbackDisplay display(std::move(choices),
                          [&reports](std::string_view line) { reports.emplace_back(line); });
  // The display's exception has to stay inside Open, or it would end this test. Present and Close
  // then find nothing open and reach no display.
  display.Open();
  display.Present(HerculesPage{});
  display.Close();
  EXPECT_EQ(display.Current(), nullptr);
  // No SetTitle came before, so the entry stops after "title ": a title is handed over even when
  // none was set. No close follows, because the display never opened.
  EXPECT_EQ(log, (std::vector<std::string>{"window title ", "window open"}));
  EXPECT_EQ(reports, (std::vector<std::string>{"GAV_DISPLAY=window: no window here"}));
}

}  // namespace
}  // namespace gav
