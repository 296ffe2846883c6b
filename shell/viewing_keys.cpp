/*
 * Reads keys while a picture is shown and turns each into a window, a hard copy, the full screen
 * or the end of the viewing. RunViewingKeys presents the page, puts one code in Globals::Key,
 * looks its row up in the table and hands the row to Act. Act draws into the page without
 * presenting it, so a change reaches the display on the next turn of the loop, before the next key
 * is awaited.
 */
#include "shell/viewing_keys.h"

#include <algorithm>

#include "hardcopy/hard_copy.h"
#include "hardcopy/printer_channel.h"
#include "screen/graph.h"
#include "screen/show_full.h"
#include "screen/show_window.h"

namespace gav {
namespace {

constexpr bool EveryCodeOnce() {
  std::array<bool, 256> seen{};
  for (const ViewingKey& row : kViewingKeys) {
    if (row.code_count == 0 || row.code_count > row.codes.size()) return false;
    for (std::size_t i = 0; i < row.code_count; ++i) {
      // FFh is barred because the loop in RunViewingKeys ends on that value: a row holding it
      // would act and then end the viewing.
      if (seen[row.codes[i]] || row.codes[i] == kViewingEnded) return false;
      seen[row.codes[i]] = true;
    }
  }
  return true;
}
static_assert(EveryCodeOnce(), "no code stands in two rows, FFh in none");

// The counter is a signed 16-bit word that wraps without an overflow test.
std::int16_t Increment(std::int16_t counter) {
  // 7FFFh + 1 is 8000h, which becomes -32768, and counting goes on from there.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(counter) + 1U);
}

void Act(const ViewingKey& row, Globals& globals, Devices devices) {
  const ConsolePort port{devices.keyboard, devices.console};
  switch (row.action) {
    case ViewingAction::kWindow: {
      const WindowPosition& position = WindowPositions[row.argument];
      ShowWindow(globals.page, *globals.Pic, position.x, position.y);
      break;
    }
    case ViewingAction::kHardCopy:
      if (PrinterReady(devices.printer, globals.PrinterErrorBit)) {
        HardCopy(*globals.Pic, 0, 0, row.argument, globals.DitherSeed,
                 HardCopyDevices{devices.printer, port});
      } else {
        Alert(devices.speaker);
      }
      break;
    case ViewingAction::kFullScreen:
      ClearDevice(globals.graph, globals.page,
                  GraphDevices{devices.driver_files, devices.display, port});
      ShowFull(globals.page, *globals.Pic, 0, 0);
      break;
  }
}

}  // namespace

std::optional<ViewingKey> FindViewingKey(std::uint8_t code) {
  for (const ViewingKey& row : kViewingKeys) {
    // The search stops at code_count because unused places hold 0: the F1 row has one code and two
    // zeros, and code 0 would otherwise match it.
    const auto* end = row.codes.begin() + row.code_count;
    if (std::find(row.codes.begin(), end, code) != end) return row;
  }
  return std::nullopt;
}

void RunViewingKeys(Globals& globals, Devices devices) {
  const ConsolePort port{devices.keyboard, devices.console};
  globals.KeyCount = 0;
  do {
    // Without graphics mode the page is written but the screen shows text.
    if (globals.graph.initialised) devices.display.Present(globals.page);
    globals.Key = ReadKey(port);
    if (globals.Key == 0) globals.Key = ReadKey(port);
    if (const std::optional<ViewingKey> row = FindViewingKey(globals.Key)) {
      Act(*row, globals, devices);
    } else {
      // Replaces the code that was read, so after the loop Key no longer tells which key ended the
      // viewing.
      globals.Key = kViewingEnded;
    }
    globals.KeyCount = Increment(globals.KeyCount);
  } while (globals.Key != kViewingEnded);
}

}  // namespace gav
