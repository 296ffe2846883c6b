/*
 * Works out which folders to search and wraps another file system with that search. DriverFolders
 * uses the given list or, without one, the folder of the executable. Open tries the path unchanged
 * before any folder.
 */
#include "wiring/linux/driver_search.h"

#include <unistd.h>

#include <array>

namespace gav {

namespace {

std::string Joined(std::string_view folder, std::string_view name) {
  std::string path(folder);
  // The folder must not be empty, as back() needs a character; both sources of folders rule that
  // out.
  if (path.back() != '/') path += '/';
  path += name;
  return path;
}

}  // namespace

std::string FolderOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  // For "/gav" the slash is at 0, and keeping one character gives "/" instead of an empty string,
  // which would mean unknown.
  return std::string(path.substr(0, slash == 0 ? 1 : slash));
}

std::vector<std::string> DriverFolders(const std::optional<std::string>& driver_path,
                                       std::string_view executable) {
  std::vector<std::string> folders;
  if (driver_path) {
    std::string_view rest = *driver_path;
    while (!rest.empty()) {
      const std::size_t colon = rest.find(':');
      const std::string_view folder = rest.substr(0, colon);
      if (!folder.empty()) folders.emplace_back(folder);
      // "a::b" yields a, then an empty entry that is skipped, then b; without a colon left, rest
      // becomes empty and ends the loop.
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    return folders;
  }
  const std::string own_folder = FolderOf(executable);
  if (own_folder.empty()) return folders;
  folders.push_back(Joined(own_folder, "../share/gav"));
  folders.push_back(own_folder);
  return folders;
}

std::string ExecutablePath() {
  std::array<char, 4096> buffer{};
  const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  // A full buffer may hold a cut path, which would name another folder.
  if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) return {};
  return std::string(buffer.data(), static_cast<std::size_t>(length));
}

OpenResult DriverFileSearch::Open(std::string_view path) {
  const OpenResult here = files_.Open(path);
  if (here.error == 0 || path.empty() || path.find_first_of("/\\") != std::string_view::npos) {
    return here;
  }
  for (const std::string& folder : folders_) {
    const OpenResult there = files_.Open(Joined(folder, path));
    if (there.error == 0) return there;
  }
  // The first failure is returned, not the last folder's, so the error describes the path the
  // caller asked for.
  return here;
}

}  // namespace gav
