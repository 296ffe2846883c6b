#include "tools/gavtool/batch_run.h"

#include <malloc.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <new>
#include <optional>
#include <thread>
#include <vector>

#include "platform/escaped_text.h"
#include "tools/gavtool/gavtool.h"
#include "tools/gavtool/tool_files.h"

namespace gav::tool {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A batch shorter than this ends without a progress line: it would only flicker.
constexpr auto kProgressDelay = 500ms;
constexpr auto kRedrawInterval = 100ms;
constexpr int kKeptHeap = 32 << 20;

// Carriage return and erase to the end of the line: the progress line's
// place, cleared for a message or for the end.
constexpr const char* kClearLine = "\r\x1b[K";

std::string Tenths(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

std::string Pictures(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " picture" : " pictures");
}

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// What the workers share with the thread that reports.
struct Shared {
  std::mutex lock;
  std::condition_variable changed;
  std::vector<char> finished;
  std::vector<std::optional<std::string>> failures;
  std::size_t finished_count = 0;
  std::size_t awaited = 0;  // the job whose line the reporter writes next
};

void DoJobs(std::span<const BatchJob> jobs, const BatchWork& work, std::atomic<std::size_t>& next,
            Shared& shared) {
  for (std::size_t index = next++; index < jobs.size(); index = next++) {
    std::optional<std::string> failure;
    try {
      work(jobs[index]);
    } catch (const ToolError& error) {
      failure = error.what();
    } catch (const std::bad_alloc&) {
      failure = jobs[index].input + ": out of memory";
    }
    const std::lock_guard held(shared.lock);
    shared.failures[index] = std::move(failure);
    shared.finished[index] = 1;
    ++shared.finished_count;
    // The reporter writes lines in order and redraws on its own clock: it
    // need not wake for a job that finishes out of turn.
    if (index == shared.awaited) shared.changed.notify_one();
  }
}

}  // namespace

int AvailableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

std::string ProgressLine(std::size_t done, std::size_t total, double seconds) {
  std::string line = std::to_string(done) + " of " + Pictures(total);
  if (done == 0 || seconds <= 0) return line;
  const double rate = static_cast<double>(done) / seconds;
  return line + ", " + std::to_string(static_cast<long long>(rate + 0.5)) + " a second, " +
         Tenths(static_cast<double>(total - done) / rate) + " s left";
}

std::string SummaryLine(std::size_t total, std::size_t failed, double seconds) {
  return Pictures(total) + ", " + std::to_string(failed) + " failed, " + Tenths(seconds) + " s";
}

int RunBatch(std::span<const BatchJob> jobs, const BatchWork& work, const BatchSettings& settings) {
  const Clock::time_point start = Clock::now();
  // Each job frees its buffers at its end; were the workers' heaps handed
  // back to the system each time, every return would stop all the workers
  // to flush their address translations. A batch keeps them.
  mallopt(M_TRIM_THRESHOLD, kKeptHeap);
  mallopt(M_MMAP_THRESHOLD, kKeptHeap);
  const bool terminal = isatty(STDERR_FILENO) != 0;
  Shared shared;
  shared.finished.assign(jobs.size(), 0);
  shared.failures.resize(jobs.size());
  std::atomic<std::size_t> next{0};
  std::vector<std::jthread> workers;
  const std::size_t worker_count =
      std::clamp<std::size_t>(static_cast<std::size_t>(std::max(settings.workers, 1)), 1,
                              std::max<std::size_t>(jobs.size(), 1));
  for (std::size_t worker = 0; worker < worker_count; ++worker)
    workers.emplace_back([&] { DoJobs(jobs, work, next, shared); });

  std::size_t reported = 0;
  std::size_t failed = 0;
  bool progress_shown = false;
  Clock::time_point drawn{};
  const auto write = [&](const std::string& text) { std::fputs(text.c_str(), stderr); };
  while (reported < jobs.size()) {
    std::vector<std::string> lines;
    std::size_t finished = 0;
    {
      std::unique_lock held(shared.lock);
      shared.changed.wait_for(held, kRedrawInterval,
                              [&] { return shared.finished[reported] != 0; });
      for (; reported < jobs.size() && shared.finished[reported] != 0; ++reported) {
        if (shared.failures[reported]) lines.push_back(*shared.failures[reported]);
      }
      finished = shared.finished_count;
      shared.awaited = reported;
    }
    failed += lines.size();
    if (progress_shown && !lines.empty()) write(kClearLine);
    for (const std::string& line : lines) write(EscapeControlBytes(settings.prefix + line) + "\n");
    const Clock::time_point now = Clock::now();
    if (terminal && reported < jobs.size() && now - start >= kProgressDelay &&
        (!lines.empty() || now - drawn >= kRedrawInterval)) {
      drawn = now;
      write(kClearLine + EscapeControlBytes(settings.prefix + ProgressLine(finished, jobs.size(),
                                                                           SecondsSince(start))));
      progress_shown = true;
    }
    std::fflush(stderr);
  }
  workers.clear();
  if (progress_shown) write(kClearLine);
  if (terminal || settings.summary == Summary::kAlways)
    write(EscapeControlBytes(settings.prefix +
                             SummaryLine(jobs.size(), failed, SecondsSince(start))) +
          "\n");
  std::fflush(stderr);
  return failed == 0 ? kExitSuccess : kExitFailure;
}

}  // namespace gav::tool
