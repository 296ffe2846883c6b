// gavtool's file handling: whole files in, whole files out.
//
// A path of "-" is standard input or standard output. An output is written to
// a temporary file in the same directory and renamed over the target only once
// it is complete, so a failure never leaves a partial file behind. An output
// that is the same file as an input (same device and inode) is refused before
// anything is written.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/gavtool/byte_source.h"

namespace gav::tool {

// A failure the user should read: one line, naming the file and the problem.
class ToolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr const char* kStandardStream = "-";

// The whole content of a file, or of standard input for "-".
std::vector<std::uint8_t> ReadWholeFile(const std::string& path);

// A file, or standard input for "-", read as the reader asks: a pipe is
// never held whole.
class FileSource : public ByteSource {
 public:
  explicit FileSource(const std::string& path);  // throws ToolError
  ~FileSource() override;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;
  // A failure's ToolError names the reason, not the file.
  std::size_t Read(std::uint8_t* out, std::size_t count) override;

 private:
  int descriptor_ = -1;
  bool owned_ = false;
};

// Throws ToolError when output names the same file as input. "-" never clashes.
void RefuseSameFile(const std::string& input, const std::string& output);

// Writes bytes to path through a temporary file and a rename, or to standard
// output for "-".
void WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace gav::tool
