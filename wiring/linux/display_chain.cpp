/*
 * Keeps one position in a list of displays and forwards calls to the display there. Only Open
 * moves the position, and only forward, so a later Open starts at the display that last worked and
 * does not retry failed ones. Present and Close do nothing unless an Open has succeeded.
 */
#include "wiring/linux/display_chain.h"

#include <unistd.h>

#include "wiring/linux/notice_board.h"

namespace gav {
namespace {

void WriteToStandardError(std::string_view line) {
  WriteNotice(STDERR_FILENO, line);
}

// CurrentName returns a reference, so the empty name needs storage that outlives the call.
const std::string kNoName;

}  // namespace

FallbackDisplay::FallbackDisplay(std::vector<Choice> choices, Report report)
    : choices_(std::move(choices)),
      report_(report ? std::move(report) : Report(WriteToStandardError)) {}

Display* FallbackDisplay::Current() {
  return current_ < choices_.size() ? choices_[current_].display.get() : nullptr;
}

const std::string& FallbackDisplay::CurrentName() const {
  return current_ < choices_.size() ? choices_[current_].name : kNoName;
}

void FallbackDisplay::Open() {
  while (Display* display = Current()) {
    try {
      // The title is kept here and handed to each display tried, since SetTitle forwards nothing
      // while closed.
      display->SetTitle(title_);
      display->Open();
      open_ = true;
      return;
    } catch (const DisplayUnavailable& failure) {
      const Choice& failed = choices_[current_];
      ++current_;
      if (failed.named_by_user) {
        std::string line = "GAV_DISPLAY=" + failed.name + ": " + failure.reason;
        if (current_ < choices_.size()) line += "; using " + choices_[current_].name;
        report_(line);
      }
    }
  }
}

void FallbackDisplay::Present(const HerculesPage& page) {
  if (!open_) return;
  if (Display* display = Current()) display->Present(page);
}

void FallbackDisplay::Close() {
  if (!open_) return;
  // Cleared first, so a repeated Close does nothing.
  open_ = false;
  if (Display* display = Current()) display->Close();
}

void FallbackDisplay::SetTitle(std::string_view picture_name) {
  title_ = picture_name;
  if (open_) {
    if (Display* display = Current()) display->SetTitle(picture_name);
  }
}

}  // namespace gav
