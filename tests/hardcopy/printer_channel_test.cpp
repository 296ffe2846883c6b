/*
 * Runs the printer status test, byte sending and the speaker alert against recording fakes. Each
 * test sets up a fake by hand, calls the function and reads back what the fake recorded.
 */
#include "hardcopy/printer_channel.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tests/fakes/fakes.h"

namespace gav::testing {
namespace {

// The rows hold 0x08 against the other bits: 0x28 has it and fails, 0x20 lacks it and passes, and
// 0xF7 is 0xFF with only that bit cleared.
TEST(PrinterReadyTest, OnlyBitThreeDecides) {
  struct Case {
    const char* name;
    std::uint8_t status;
    bool ready;
    std::uint8_t error_bit;
  };
  const Case cases[] = {
      {"NotBusyAndSelectedIsReady", 0x90, true, 0},
      {"IoErrorAloneIsNotReady", 0x08, false, 1},
      {"OutOfPaperWithErrorIsNotReady", 0x28, false, 1},
      {"AllBitsSetIsNotReady", 0xFF, false, 1},
      {"OutOfPaperWithoutErrorIsReady", 0x20, true, 0},
      {"TimeOutAloneIsReady", 0x01, true, 0},
      {"NoBitsIsReady", 0x00, true, 0},
      {"EverythingButBitThreeIsReady", 0xF7, true, 0},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    RecordingPrinter printer;
    printer.status = row.status;
    // 0xAA is neither 0 nor 1, so a call that left this argument unwritten would fail in each row.
    std::uint8_t PrinterErrorBit = 0xAA;
    EXPECT_EQ(PrinterReady(printer, PrinterErrorBit), row.ready);
    EXPECT_EQ(PrinterErrorBit, row.error_bit);
    EXPECT_TRUE(printer.bytes.empty()) << "the readiness test sends nothing";
    EXPECT_EQ(printer.opens, 0);
  }
}

TEST(PrinterReadyTest, ReadsTheStatusAnewEachCall) {
  RecordingPrinter printer;
  std::uint8_t PrinterErrorBit = 0;
  printer.status = 0x08;
  EXPECT_FALSE(PrinterReady(printer, PrinterErrorBit));
  printer.status = 0x90;
  EXPECT_TRUE(PrinterReady(printer, PrinterErrorBit));
  EXPECT_EQ(PrinterErrorBit, 0);
}

TEST(PrinterSendTest, BytesArriveUnalteredAndInOrderWhateverTheStatus) {
  RecordingPrinter printer;
  printer.status = 0x09;  // error and time-out after every byte
  for (int byte = 0; byte < 256; ++byte)
    PrinterSend(printer, static_cast<std::uint8_t>(255 - byte));
  ASSERT_EQ(printer.bytes.size(), 256u);
  for (int index = 0; index < 256; ++index) EXPECT_EQ(printer.bytes[index], 255 - index);
}

TEST(AlertTest, TwoFiftyMillisecondPulsesFiftyApartSilentAtTheEnd) {
  FakeSpeaker speaker;
  Alert(speaker);
  // Each pair is a frequency and its milliseconds, with 0 for silence. Nothing follows the second
  // pulse, so the tone must stop without a further wait.
  const std::vector<std::pair<unsigned, unsigned>> expected = {{1500, 50}, {0, 50}, {1500, 50}};
  EXPECT_EQ(speaker.spans, expected);
  EXPECT_EQ(speaker.sounding, 0u);
}

}  // namespace
}  // namespace gav::testing
