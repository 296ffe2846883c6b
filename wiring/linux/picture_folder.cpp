#include "wiring/linux/picture_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/posix/posix_files.h"

namespace gav {

namespace {

// The file services take either separator (posix_files.h).
constexpr std::string_view kSeparators = "/\\";

std::string AnchoredList(std::string_view folders, std::string_view folder) {
  std::string anchored;
  for (;;) {
    const std::size_t colon = folders.find(':');
    anchored += AnchoredPath(folders.substr(0, colon), folder);
    if (colon == std::string_view::npos) return anchored;
    anchored += ':';
    folders.remove_prefix(colon + 1);
  }
}

// Whether the file services would open `path` as something to read: it is
// there and is no directory. Asked without opening it, so that a FIFO's
// writer is not let through and then left.
bool NamesAFile(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

}  // namespace

std::optional<FolderAndName> SplitFolderAndName(std::string_view path) {
  const std::size_t separator = path.find_last_of(kSeparators);
  if (separator == std::string_view::npos || separator + 1 == path.size()) return std::nullopt;
  return FolderAndName{
      .folder = separator == 0 ? std::string("/") : std::string(path.substr(0, separator)),
      .name = std::string(path.substr(separator + 1)),
  };
}

std::string AnchoredPath(std::string_view path, std::string_view folder) {
  if (path.empty() || path.front() == '/') return std::string(path);
  std::string anchored(folder);
  if (anchored.empty() || anchored.back() != '/') anchored += '/';
  anchored += path;
  return anchored;
}

void AnchorSettingPaths(Settings& settings, std::string_view folder) {
  settings.record_directory = AnchoredPath(settings.record_directory, folder);
  settings.wav_path = AnchoredPath(settings.wav_path, folder);
  if (settings.printer.path) settings.printer.path = AnchoredPath(*settings.printer.path, folder);
  if (settings.driver_path) settings.driver_path = AnchoredList(*settings.driver_path, folder);
}

std::string EnterPictureFolder(std::string_view argument, Settings& settings) {
  const std::optional<FolderAndName> given = SplitFolderAndName(argument);
  if (!given) return std::string(argument);
  // The folder as the file services would walk it, letter case resolved.
  const std::string picture = ResolveDosPath(argument);
  const std::optional<FolderAndName> found = SplitFolderAndName(picture);
  if (!found || !NamesAFile(picture)) return std::string(argument);
  std::error_code error;
  const std::filesystem::path started_in = std::filesystem::current_path(error);
  if (error) return std::string(argument);
  if (::chdir(found->folder.c_str()) != 0) return std::string(argument);
  AnchorSettingPaths(settings, started_in.string());
  return given->name;
}

}  // namespace gav
