// Running the built gavtool as a user does, and the fixtures its tests share.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "picture/picture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/fixture_pictures.h"

namespace gav::testing {

// Runs the built gavtool as a child process and gathers what it leaves: exit code, standard output
// as bytes, standard error as text. RunTool makes three pipes and forks; the child puts them on
// descriptors 0 to 2 and becomes gavtool through ExecGavtool, while the parent feeds the input and
// drains both outputs in one poll loop before it waits for the child. Text and ParsePgm turn a
// string into bytes and a grey image's bytes into pixels.
inline const std::string kGavtool = std::string(GAV_BINARY_DIR) + "/tools/gavtool/gavtool";

struct ToolRun {
  // Stays -1 when a pipe could not be made and nothing ran.
  int exit_code = -1;
  std::vector<std::uint8_t> out;
  std::string err;
};

// Open descriptors to give gavtool as its standard input or output instead of
// the pipes RunTool reads and writes: a file, /dev/full.
struct StandardStreams {
  int input = -1;
  int output = -1;
};
// In a forked child: becomes gavtool with the arguments.
[[noreturn]] inline void ExecGavtool(const std::vector<std::string>& arguments) {
  std::vector<char*> argv{const_cast<char*>(kGavtool.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execv(kGavtool.c_str(), argv.data());
  // Reached only when execv fails; _exit skips the exit handlers and buffered output copied from
  // the test process.
  _exit(127);
}

// Runs gavtool with the arguments, feeding input on standard input.
inline ToolRun RunTool(const std::vector<std::string>& arguments,
                       const std::vector<std::uint8_t>& input = {}, StandardStreams streams = {}) {
  int to_child[2];
  int from_child[2];
  int errors[2];
  if (pipe(to_child) != 0 || pipe(from_child) != 0 || pipe(errors) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    dup2(streams.input >= 0 ? streams.input : to_child[0], 0);
    dup2(streams.output >= 0 ? streams.output : from_child[1], 1);
    dup2(errors[1], 2);
    // A copy of to_child[1] left open here would keep the child's own standard input from ever
    // ending.
    for (int descriptor :
         {to_child[0], to_child[1], from_child[0], from_child[1], errors[0], errors[1]})
      close(descriptor);
    ExecGavtool(arguments);
  }
  close(to_child[0]);
  // With the parent's write ends closed, the reads below see the end of output once the child's
  // side is gone.
  close(from_child[1]);
  close(errors[1]);
  ToolRun run;
  std::size_t written = 0;
  if (input.empty()) close(to_child[1]);
  bool input_open = !input.empty();
  bool out_open = true;
  bool err_open = true;
  // Input and both outputs are served in turn: sending all the input first could block both sides
  // once an output pipe fills up.
  while (out_open || err_open) {
    pollfd watched[3];
    nfds_t count = 0;
    if (out_open) watched[count++] = {from_child[0], POLLIN, 0};
    if (err_open) watched[count++] = {errors[0], POLLIN, 0};
    if (input_open) watched[count++] = {to_child[1], POLLOUT, 0};
    poll(watched, count, 10000);
    for (nfds_t i = 0; i < count; ++i) {
      if (watched[i].revents == 0) continue;
      if (watched[i].fd == to_child[1]) {
        const ssize_t done = write(to_child[1], input.data() + written, input.size() - written);
        if (done > 0) written += static_cast<std::size_t>(done);
        if (done <= 0 || written == input.size()) {
          close(to_child[1]);
          input_open = false;
        }
        continue;
      }
      char chunk[65536];
      const ssize_t got = read(watched[i].fd, chunk, sizeof chunk);
      if (got <= 0) {
        (watched[i].fd == from_child[0] ? out_open : err_open) = false;
        continue;
      }
      if (watched[i].fd == from_child[0]) {
        run.out.insert(run.out.end(), chunk, chunk + got);
      } else {
        run.err.append(chunk, static_cast<std::size_t>(got));
      }
    }
  }
  if (input_open) close(to_child[1]);
  close(from_child[0]);
  close(errors[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // A child ended by a signal gives 128 plus its number, as a shell reports it: SIGKILL, 9, gives
  // 137.
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

inline std::vector<std::uint8_t> Text(const std::string& text) {
  return {text.begin(), text.end()};
}

// A P5 image's pixels, read by hand: "P5 W H 255" and one byte a pixel.
struct GreyPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  int At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

inline GreyPixels ParsePgm(const std::vector<std::uint8_t>& bytes) {
  GreyPixels image;
  const std::string text(bytes.begin(), bytes.begin() + std::min<std::size_t>(bytes.size(), 40));
  int maxval = 0;
  int used = 0;
  // %n is not counted among the three conversions; it stores the header's length. "P5 2 2 255"
  // gives 10, and one more byte skips the white space before the pixels.
  if (std::sscanf(text.c_str(), "P5 %d %d %d%n", &image.width, &image.height, &maxval, &used) != 3)
    return image;
  image.pixels.assign(bytes.begin() + used + 1, bytes.end());
  return image;
}

}  // namespace gav::testing
