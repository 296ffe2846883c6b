// Running a batch's jobs on several workers at once, and telling the user
// how it goes: each failure's line on standard error in the inputs' order,
// whichever worker finished first; on a terminal, after half a second, one
// progress line redrawn in place (done of total, files a second, time left),
// then a one-line summary.
//
// It does not know what a job does: the command hands it the work for one
// input and its output, which throws ToolError when the input fails.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "tools/gavtool/batch_inputs.h"

namespace gav::tool {

using BatchWork = std::function<void(const BatchJob& job)>;

// Whether the summary is written where standard error is not a terminal.
enum class Summary { kOnTerminalOnly, kAlways };

struct BatchSettings {
  int workers = 1;
  std::string prefix;  // "gavtool: export: ", before every line
  Summary summary = Summary::kOnTerminalOnly;
};

// The number of processors this process may run on: -j's default.
int AvailableProcessors();

// Returns kExitSuccess when every job's output was written, kExitFailure
// when any input failed.
int RunBatch(std::span<const BatchJob> jobs, const BatchWork& work, const BatchSettings& settings);

// The progress line for `done` of `total` after `seconds`, and the summary.
std::string ProgressLine(std::size_t done, std::size_t total, double seconds);
std::string SummaryLine(std::size_t total, std::size_t failed, double seconds);

}  // namespace gav::tool
