// Displays tried in turn: the first that opens shows graphics mode.
//
// A display that cannot be had throws DisplayUnavailable from Open (no
// graphical session, a window that will not open). FallbackDisplay then drops
// it for the rest of the run and opens the next one down its list; the last
// one (showing nothing) never fails. When the user named the failed display
// (GAV_DISPLAY=window, not auto), one line on standard error says why.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display.h"

namespace gav {

class FallbackDisplay : public Display {
 public:
  struct Choice {
    std::string name;  // as in GAV_DISPLAY, for the message
    std::unique_ptr<Display> display;
    bool named_by_user = false;  // a failure is reported
  };
  using Report = std::function<void(std::string_view line)>;

  // `report` receives the one-line message; by default it goes to standard error.
  explicit FallbackDisplay(std::vector<Choice> choices, Report report = nullptr);

  void Open() override;
  void Present(const HerculesPage& page) override;
  void Close() override;
  void SetTitle(std::string_view picture_name) override;

  // The display in use (after a failed Open, the next one), or null when none is left.
  Display* Current();
  const std::string& CurrentName() const;

 private:
  std::vector<Choice> choices_;
  std::size_t current_ = 0;
  bool open_ = false;
  std::string title_;
  Report report_;
};

}  // namespace gav
