// record:DIR, the display that keeps every presented page as a picture file:
// DIR/frame-0001.pbm, frame-0002.pbm, ... numbered from 1 for each run
// (netpbm P4, pbm.h). A run replaces the frames an earlier run left under
// the same numbers and touches no other file of the directory.
//
// A frame is opened without waiting (a FIFO in its place does not hold the
// run) and written only when it is a regular file; a symbolic link in its
// place is refused rather than followed. A frame that cannot be written
// whole (a full disk, a FIFO, a device) is removed, so every frame left is
// complete, and skipped: the viewing goes on, and the first such failure of
// the run is told to the RecordingFault, by default on standard error.
#pragma once

#include <string>
#include <string_view>

#include "platform/display.h"
#include "platform/headless/recording_fault.h"

namespace gav {

class RecordDisplay : public Display {
 public:
  // Creates the directory (and its parents) when it is missing.
  explicit RecordDisplay(std::string directory, RecordingFault fault = {});

  void Open() override {}
  void Present(const HerculesPage& page) override;
  void Close() override {}
  void SetTitle(std::string_view) override {}

  // The path the next presented frame goes to.
  std::string NextFramePath() const;

 private:
  std::string directory_;
  unsigned frame_number_ = 1;
  RecordingFault fault_;
  bool failure_reported_ = false;
};

}  // namespace gav
