// A CUPS daemon of the tests' own: its configuration, spool, state, cache
// and logs in a temporary folder, listening only on a Unix socket there,
// file: devices allowed and every job's documents kept. Queues are added with
// lpadmin against that socket; each has a small PPD whose one filter copies
// its input unchanged, so a queue's device file holds exactly what the job
// sent. The daemon is stopped when the object goes, whatever happened.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace gav::testing {

using namespace std::chrono_literals;

class PrivateCupsd {
 public:
  PrivateCupsd();
  ~PrivateCupsd();
  PrivateCupsd(const PrivateCupsd&) = delete;
  PrivateCupsd& operator=(const PrivateCupsd&) = delete;

  // False when the daemon did not start; WhyNot says why, and CannotRunHere
  // whether that is this machine's lack (no packages, not root) rather than
  // a fault.
  bool Started() const { return pid_ > 0; }
  const std::string& WhyNot() const { return why_not_; }
  bool CannotRunHere() const { return cannot_run_here_; }

  // What a client of this daemon alone needs in its environment.
  std::vector<std::pair<std::string, std::string>> ClientEnvironment() const;
  // Runs a CUPS command line (lpadmin, lpstat, cupsdisable ...) against the
  // daemon; the exit code, its output in *output.
  int Run(const std::string& command, std::string* output = nullptr) const;

  // Adds an enabled queue taking raw data (or, with page, PWG raster and PNG
  // too) and writing it to a file: device; returns the device file. A
  // resolution makes the queue offer it as its default, and half of it too.
  // The Letter sheet's imageable area is the whole sheet unless `imageable`
  // gives it, as a PPD writes it: "left bottom right top" in points.
  std::string AddQueue(const std::string& name, bool page = false, int resolution = 0,
                       const std::string& imageable = "0 0 612 792");

  // Waits until job `job` (numbered from 1 in this daemon) has completed.
  bool WaitForCompleted(int job, std::chrono::milliseconds deadline = 15s) const;
  // The number of jobs the daemon knows, in any state.
  int JobCount() const;
  // The job's spooled document, kept after the job.
  std::vector<std::uint8_t> Document(int job) const;

  // SIGSTOP and SIGCONT: a daemon that answers nothing, and again.
  void Freeze();
  void Thaw();
  // SIGKILL: the daemon is gone and its socket left behind.
  void Kill();

  std::string Path(const std::string& name) const { return folder_ / name; }

 private:
  void Stop();

  TempFolder folder_{"gav-cupsd"};
  pid_t pid_ = -1;
  bool frozen_ = false;
  std::string why_not_;
  bool cannot_run_here_ = false;
};

}  // namespace gav::testing
