// Running whole programs in a benchmark: gavtool against the tools it is
// measured with, each started the same way in the same run.
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace gav::bench {

inline const std::string kGavtool = std::string(GAV_BINARY_DIR) + "/tools/gavtool/gavtool";

// A folder of this run's own, made at the first call.
inline std::filesystem::path RunFolder(const std::string& prefix) {
  static const std::filesystem::path folder = [&prefix] {
    auto path = std::filesystem::temp_directory_path() / (prefix + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

// How a program is started beyond its words.
struct ProgramStart {
  std::vector<std::string> settings;  // NAME=VALUE, added to the environment
  // In a session of its own with standard input from /dev/null: no terminal,
  // as a viewer started from a desktop entry.
  bool without_terminal = false;
  bool any_exit_code = false;  // a run that ends by a break counts as run
};

// Seconds the program took, or a negative number when it failed to run.
// Its standard output and error go to /dev/null.
inline double RunProgram(std::vector<std::string> words, const ProgramStart& how = {}) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<std::string> settings = how.settings;
  std::vector<char*> envp;
  for (std::string& setting : settings) envp.push_back(setting.data());
  for (char** inherited = environ; *inherited != nullptr; ++inherited) envp.push_back(*inherited);
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (how.without_terminal) {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (how.without_terminal) posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  // The first setting of a name wins, so the added ones come first.
  const int spawned =
      posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(child, &status, 0);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  const bool ran = WIFEXITED(status) && (how.any_exit_code || WEXITSTATUS(status) == 0);
  return ran ? took.count() : -1;
}

// A benchmark program's main: runs what the command line asks, then removes
// the run's folder.
inline int RunBenchmarks(int argc, char** argv, const std::filesystem::path& folder) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(folder);
  return 0;
}

}  // namespace gav::bench
