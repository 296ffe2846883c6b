// The built gav run on a pseudo-terminal of its own in a folder of the test's,
// as a user starts it there, with the presented pages recorded as frames.
//
// A visit starts from quiet settings: no display but the recorder (or none),
// no sound, no printer, no desktop and an xterm; a test names only the
// settings its case is about, and a setting it names wins over the quiet one.
// Frames are netpbm P4 files frames/frame-NNNN.pbm, numbered from 1; frame n
// is written when the viewing comes to its n-th wait for a key, so keys sent
// after it find the terminal in raw mode.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/pc/page.h"
#include "tests/support/pty_session.h"
#include "tests/support/temp_folder.h"

namespace gav::testing {

using Settings = std::vector<std::pair<std::string, std::string>>;

// gav with `arguments`, started in `folder` under the quiet settings and `settings` over them.
PtyOptions GavOptions(const std::filesystem::path& folder,
                      const std::vector<std::string>& arguments, const Settings& settings = {});

// The name of frame `number` in a recording folder.
std::filesystem::path FramePath(const std::filesystem::path& frames, int number);

// A recorded frame as a page, read by hand (P4 720 x 348, a lit dot written
// as 0); nullopt while the file is missing or not yet complete.
std::optional<HerculesPage> ReadRecordedFrame(const std::filesystem::path& path);

// Whether a visit's folder starts with the driver file the build writes.
enum class DriverFile { kBeside, kNone };

// A folder holding the driver file, and the one gav session a test runs in it.
class GavVisit {
 public:
  explicit GavVisit(const std::string& prefix, DriverFile driver = DriverFile::kBeside);

  const TempFolder& Folder() const { return folder_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const {
    return folder_ / name;
  }

  // The folder frames are recorded into, and the display setting that records there.
  std::filesystem::path Frames() const { return folder_ / "frames"; }
  std::pair<std::string, std::string> Recording() const {
    return {"GAV_DISPLAY", "record:" + Frames().string()};
  }
  std::filesystem::path Frame(int number) const { return FramePath(Frames(), number); }

  // gav in the folder: GavOptions, then the test's own changes to them.
  PtyOptions Options(const std::vector<std::string>& arguments,
                     const Settings& settings = {}) const {
    return GavOptions(folder_.Path(), arguments, settings);
  }
  PtySession& Start(PtyOptions options);
  PtySession& Session() { return *session_; }
  const PtySession& Session() const { return *session_; }
  bool Started() const { return session_.has_value(); }
  // Ends the session now, killing gav if it still runs.
  void Stop() { session_.reset(); }

  // Waits until frame `number` is complete.
  bool WaitForFrame(int number, std::chrono::milliseconds deadline = 15s);
  std::optional<HerculesPage> WaitForPage(int number, std::chrono::milliseconds deadline = 15s);

  // gav ends by itself with `code` and gives the terminal's mode back.
  void ExpectExit(int code, std::chrono::milliseconds deadline = 10s);

 private:
  TempFolder folder_;
  std::optional<PtySession> session_;
};

}  // namespace gav::testing
