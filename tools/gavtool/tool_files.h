// gavtool's file handling: whole files in, whole files out.
//
// A path of "-" is standard input or standard output. A symbolic link as the
// output is followed to its target, and the target is written by this rule: a
// regular file, or one that does not exist yet, is written to a temporary file
// in the same directory and renamed over the target only once it is complete,
// so a failure never leaves a partial file behind; anything else (a printer's
// device, a FIFO, a socket) is opened and written directly under an exclusive
// lock, so it stays what it is and two writers never mix their bytes. An
// output that is the same file as an input (same device and inode, standard
// input included when it is a regular file) is refused before anything is
// written.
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

// Throws ToolError when output names the same file as input. A standard
// stream ("-") clashes only when it is a regular file.
void RefuseSameFile(const std::string& input, const std::string& output);

// An output whose bytes are ready but not yet in place: a regular file's sit
// in the temporary file, a device's are held. Commit puts them in place;
// destroyed uncommitted, it leaves the target untouched and the temporary
// file removed. Several of them committed together change all of their
// targets or, when one cannot be prepared, none.
class PendingOutput {
 public:
  PendingOutput(const std::string& path, std::span<const std::uint8_t> bytes);  // throws ToolError
  ~PendingOutput();
  PendingOutput(PendingOutput&& other) noexcept;
  PendingOutput& operator=(PendingOutput&&) = delete;
  PendingOutput(const PendingOutput&) = delete;
  PendingOutput& operator=(const PendingOutput&) = delete;

  void Commit();  // throws ToolError

 private:
  std::string path_;       // as the user named it, for messages
  std::string target_;     // the file at the end of its links
  std::string temporary_;  // empty for a direct output, or once renamed
  std::vector<std::uint8_t> held_;
  bool direct_ = false;
};

// Writes bytes to path as one PendingOutput committed at once, or to standard
// output for "-".
void WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace gav::tool
