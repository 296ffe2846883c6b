// Where the graphics library finds its driver file HERC.BGI.
//
// The library asks for the bare name, which the file services look up in the
// current directory, so a driver beside the pictures wins. When that open
// fails, DriverFileSearch tries the same name in each search folder in turn
// and hands back the first that opens; a folder that cannot be read is
// skipped. Found nowhere, the caller sees the failure of the current
// directory's open, as with no search at all.
//
// The folders come from GAV_DRIVER_PATH (colon-separated; set and empty: no
// folder). Unset, they are the installed data folder, ../share/gav beside
// the executable, and then the executable's own folder (a build tree).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace gav {

// The search folders for a GAV_DRIVER_PATH value (nullopt: unset) and the
// executable's path (empty when unknown). Empty entries of the list name no
// folder: the current directory is tried first anyway.
std::vector<std::string> DriverFolders(const std::optional<std::string>& driver_path,
                                       std::string_view executable);

// The folder of a path ("/" for a file at the root); empty without a slash.
std::string FolderOf(std::string_view path);

// The running program's path from /proc/self/exe; empty when it cannot be read.
std::string ExecutablePath();

class DriverFileSearch : public FileSystem {
 public:
  DriverFileSearch(FileSystem& files, std::vector<std::string> folders)
      : files_(files), folders_(std::move(folders)) {}

  // A name without a folder is searched for; any other path opens as it stands.
  OpenResult Open(std::string_view path) override;
  ReadResult Read(int handle, std::span<std::uint8_t> buffer) override {
    return files_.Read(handle, buffer);
  }
  int Close(int handle) override { return files_.Close(handle); }

 private:
  FileSystem& files_;
  std::vector<std::string> folders_;
};

}  // namespace gav
