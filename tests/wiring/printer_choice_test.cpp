// The printer made from a setting is the one it names, fed as it says: the
// same MakePrinter serves gav and gavtool.
#include "wiring/linux/printer_choice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace gav {
namespace {

std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PrinterChoice, AFileSettingAppendsEachCopyToItsPath) {
  const testing::TempFolder folder{"gav-printer-choice"};
  PrinterSetting setting;
  setting.path = (folder / "lpt1.prn").string();
  const MadePrinter printer = MakePrinter(setting);
  // 90h: not busy and selected, the path can be opened for appending.
  EXPECT_EQ(printer.port->ReadStatus(), 0x90);
  for (int copy = 0; copy < 2; ++copy) {
    printer.port->Open();
    for (const std::uint8_t byte : {0x1B, 0x32}) printer.port->PrintCharacter(byte);
    printer.port->Close();
    EXPECT_FALSE(printer.copy_lost());
  }
  EXPECT_EQ(FileBytes(folder / "lpt1.prn"), (std::vector<std::uint8_t>{0x1B, 0x32, 0x1B, 0x32}));
}

// The fixed status byte reaches the printer of either kind; a queue with one
// is not asked, so no server is needed here.
TEST(PrinterChoice, StatusSettingIsWhatEachKindReads) {
  const struct {
    const char* name;
    std::optional<std::string> path;
    std::optional<std::string> queue;
    std::optional<std::uint8_t> status;
    std::uint8_t read;
  } cases[] = {
      {"NoPrinterIsTheErrorBitAlone", std::nullopt, std::nullopt, std::nullopt, 0x08},
      {"FileWithPaperOut", "/nonexistent-folder/lpt1.prn", std::nullopt, 0x28, 0x28},
      {"QueueHeldReady", std::nullopt, "nowhere", 0x90, 0x90},
      {"QueueHeldOffLine", std::nullopt, "", 0x08, 0x08},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    PrinterSetting setting;
    setting.path = row.path;
    setting.queue = row.queue;
    setting.status = row.status;
    EXPECT_EQ(MakePrinter(setting).port->ReadStatus(), row.read);
  }
}

}  // namespace
}  // namespace gav
