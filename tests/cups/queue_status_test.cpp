// The status byte a queue's state stands for.
#include "platform/cups/queue_status.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gav {
namespace {

// One row of the table: a report as the queue might give it and the byte expected for it.
struct QueueCase {
  const char* name;
  QueueReport report;
  std::uint8_t status;
  // GoogleTest finds this by argument lookup and prints the row's name in failures, in place of a
  // dump of the struct's bytes.
  friend void PrintTo(const QueueCase& row, std::ostream* out) { *out << row.name; }
};

class QueueStatus : public ::testing::TestWithParam<QueueCase> {};

TEST_P(QueueStatus, GivesTheStatusByteOfThePrinterPort) {
  EXPECT_EQ(QueueStatusByte(GetParam().report), GetParam().status);
}

// Short names that keep each table row on one line.
constexpr auto kIdle = QueueState::kIdle;
constexpr auto kProcessing = QueueState::kProcessing;
constexpr auto kStopped = QueueState::kStopped;

// The rows pin the order of the decisions. No answer gives 0x08 whatever else is reported. Idle or
// processing gives 0x90 while jobs are accepted, even with media needed, and 0x08 otherwise. A
// stopped queue gives 0x28 for media-empty or media-needed, bare or with the -error or -warning
// endings tried here, accepting or not; a -report ending or a merely similar word stays at 0x08.
// States cast from 7 and 0 check values outside the three named above.
const QueueCase kQueueCases[] = {
    {"IdleAccepting", {true, kIdle, true, {"none"}}, 0x90},
    {"ProcessingAccepting", {true, kProcessing, true, {"none"}}, 0x90},
    {"ProcessingWhileMediaLowIsReported", {true, kProcessing, true, {"media-low-report"}}, 0x90},
    {"ProcessingThoughMediaNeeded", {true, kProcessing, true, {"media-needed-warning"}}, 0x90},
    {"IdleNotAccepting", {true, kIdle, false, {"none"}}, 0x08},
    {"ProcessingNotAccepting", {true, kProcessing, false, {}}, 0x08},
    {"StoppedPaused", {true, kStopped, true, {"paused"}}, 0x08},
    {"StoppedWithoutReasons", {true, kStopped, true, {}}, 0x08},
    {"StoppedOffline", {true, kStopped, true, {"offline-report", "paused"}}, 0x08},
    {"StoppedMediaEmpty", {true, kStopped, true, {"media-empty"}}, 0x28},
    {"StoppedMediaEmptyError", {true, kStopped, true, {"media-empty-error"}}, 0x28},
    {"StoppedMediaNeededWarning", {true, kStopped, true, {"paused", "media-needed-warning"}}, 0x28},
    {"StoppedMediaNeededNotAccepting", {true, kStopped, false, {"media-needed"}}, 0x28},
    {"StoppedMediaEmptyOnlyReported", {true, kStopped, true, {"media-empty-report"}}, 0x08},
    {"StoppedMediaJam", {true, kStopped, true, {"media-jam-error"}}, 0x08},
    {"StoppedSimilarWord", {true, kStopped, true, {"media-empty-ish"}}, 0x08},
    {"UnknownStateAccepting", {true, static_cast<QueueState>(7), true, {"none"}}, 0x08},
    {"StateZeroAccepting", {true, static_cast<QueueState>(0), true, {}}, 0x08},
    {"NoAnswer", {false, kIdle, true, {}}, 0x08},
    {"NoAnswerEvenWithPaperOut", {false, kStopped, false, {"media-empty"}}, 0x08},
};

// The row name becomes part of the test name, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, QueueStatus, ::testing::ValuesIn(kQueueCases),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
}  // namespace gav
