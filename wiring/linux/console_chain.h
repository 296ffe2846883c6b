// The console: the window's text mode when the window is the console, with
// the console below it (the terminal's, or standard error's) standing by.
//
// A window that cannot be had throws DisplayUnavailable at its first text;
// the window is then dropped for the rest of the run and that text, like all
// after it, goes to the console below. When the user named the window
// (GAV_CONSOLE=window), one line on standard error says why.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/standard_output.h"

namespace gav {

class FallbackConsole : public Console {
 public:
  using Report = std::function<void(std::string_view line)>;

  // `window` may be null: then `below` is the console from the start.
  // `report` receives the one-line message; by default it goes to standard error.
  FallbackConsole(std::unique_ptr<Console> window, std::unique_ptr<Console> below,
                  std::string below_name, bool window_named, Report report = nullptr);

  void Write(std::string_view text) override;
  void NewLine() override;
  void CursorBack() override;
  void ClearScreen() override;

  // True while the window is the console.
  bool WindowInUse() const { return window_ != nullptr; }

 private:
  template <typename Operation>
  void Run(Operation operation);

  std::unique_ptr<Console> window_;
  std::unique_ptr<Console> below_;
  std::string below_name_;
  bool window_named_;
  Report report_;
};

// Standard output that also shows what it is given on the window console
// while the window is the console (the run-time error report), its CR LF as
// line ends: nobody may see a launcher's standard output.
class ReportOnWindow : public StandardOutput {
 public:
  ReportOnWindow(StandardOutput& output, FallbackConsole& console)
      : output_(output), console_(console) {}
  void Write(std::string_view text) override;

 private:
  StandardOutput& output_;
  FallbackConsole& console_;
};

}  // namespace gav
