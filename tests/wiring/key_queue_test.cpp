// The type-ahead buffer over a second key source (the window), without a
// terminal: keys in the order they came, kept when the source goes, and a
// break when nothing can type any more.
#include "wiring/linux/key_queue.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace gav {
namespace {

// A key source handing out one batch of key bytes per pump.
class QueuedSource : public KeySource {
 public:
  std::deque<std::vector<std::uint8_t>> batches;
  bool break_after_batches = false;
  int pumps = 0;
  int idles = 0;

  int EventDescriptor() override { return -1; }
  int WaitLimitMs() override { return 1; }
  void Pump(std::deque<std::uint8_t>& keys, bool& break_request) override {
    ++pumps;
    if (!batches.empty()) {
      keys.insert(keys.end(), batches.front().begin(), batches.front().end());
      batches.pop_front();
    } else if (break_after_batches) {
      break_request = true;
    }
  }
  void Idle() override { ++idles; }
};

TEST(KeyQueue, NothingToTypeIsABreak) {
  KeyQueue keyboard(nullptr);
  EXPECT_FALSE(keyboard.KeyWaiting());
  EXPECT_EQ(keyboard.ReadKey(), kBreakRequest);
  EXPECT_TRUE(keyboard.BreakPending());
}

TEST(KeyQueue, SourceKeysInOrderAndExtendedKeysWhole) {
  QueuedSource source;
  source.batches = {{'5'}, {}, {}, {0, 0x3B}, {0x1B}};
  KeyQueue keyboard(nullptr, &source);
  const std::vector<int> expected = {'5', 0, 0x3B, 0x1B};
  for (int key : expected) EXPECT_EQ(keyboard.ReadKey(), key);
  // Empty pumps made the read wait, idling between pumps.
  EXPECT_GT(source.idles, 0);
}

TEST(KeyQueue, QueuedKeysStayWhenTheSourceGoes) {
  QueuedSource source;
  source.batches = {{'a', 'b', 'c'}};
  KeyQueue keyboard(nullptr, &source);
  EXPECT_TRUE(keyboard.KeyWaiting());
  EXPECT_EQ(keyboard.ReadKey(), 'a');
  keyboard.SetSecondSource(nullptr);
  EXPECT_EQ(keyboard.ReadKey(), 'b');
  EXPECT_EQ(keyboard.ReadKey(), 'c');
  EXPECT_EQ(keyboard.ReadKey(), kBreakRequest);
}

TEST(KeyQueue, SourceBreakWinsOverTypedAhead) {
  QueuedSource source;
  source.batches = {{'x'}};
  source.break_after_batches = true;
  KeyQueue keyboard(nullptr, &source);
  EXPECT_TRUE(keyboard.KeyWaiting());  // x came
  EXPECT_TRUE(keyboard.KeyWaiting());  // then the break
  EXPECT_TRUE(keyboard.BreakPending());
  EXPECT_EQ(keyboard.ReadKey(), kBreakRequest);
}

TEST(KeyQueue, DiscardDropsEverythingTypedAhead) {
  QueuedSource source;
  source.batches = {{'a', 'b'}, {'c'}};
  KeyQueue keyboard(nullptr, &source);
  EXPECT_TRUE(keyboard.KeyWaiting());
  keyboard.DiscardTypeAhead();  // takes c in as well, then drops all
  keyboard.SetSecondSource(nullptr);
  EXPECT_FALSE(keyboard.KeyWaiting());
}

}  // namespace
}  // namespace gav
