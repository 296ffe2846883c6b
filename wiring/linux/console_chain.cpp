/*
 * Sends each console call through Run, which tries the window and falls back to the console below.
 * A null window_ is the whole record of that fallback, so it is permanent. ReportOnWindow consults
 * the same state before repeating its output.
 */
#include "wiring/linux/console_chain.h"

#include <unistd.h>

#include <utility>

#include "platform/console_lines.h"
#include "platform/display.h"
#include "wiring/linux/notice_board.h"

namespace gav {
namespace {

void WriteToStandardError(std::string_view line) {
  WriteNotice(STDERR_FILENO, line);
}

}  // namespace

FallbackConsole::FallbackConsole(std::unique_ptr<Console> window, std::unique_ptr<Console> below,
                                 std::string below_name, bool window_named, Report report)
    : window_(std::move(window)),
      below_(std::move(below)),
      below_name_(std::move(below_name)),
      window_named_(window_named),
      report_(report ? std::move(report) : Report(WriteToStandardError)) {}

// An operation that fails on the window is run again from its start on the console below, so no
// text is lost. Exceptions other than DisplayUnavailable pass to the caller.
template <typename Operation>
void FallbackConsole::Run(Operation operation) {
  if (window_ != nullptr) {
    try {
      operation(*window_);
      return;
    } catch (const DisplayUnavailable& failure) {
      window_.reset();
      if (window_named_)
        report_("GAV_CONSOLE=window: " + failure.reason + "; using " + below_name_);
    }
  }
  operation(*below_);
}

void FallbackConsole::Write(std::string_view text) {
  Run([text](Console& console) { console.Write(text); });
}

void FallbackConsole::NewLine() {
  Run([](Console& console) { console.NewLine(); });
}

void FallbackConsole::CursorBack() {
  Run([](Console& console) { console.CursorBack(); });
}

void FallbackConsole::ClearScreen() {
  Run([](Console& console) { console.ClearScreen(); });
}

void ReportOnWindow::Write(std::string_view text) {
  output_.Write(text);
  // Once the window is gone, going on would print the report a second time, on the console below.
  if (!console_.WindowInUse()) return;
  WriteLines(console_, text);
}

}  // namespace gav
