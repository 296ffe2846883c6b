// The link rule of Linux's fs.protected_symlinks, kept by gav itself for the
// files a setting names, so it holds on a machine that has the rule off.
//
// In a folder that is sticky and writable by everyone (/tmp), anyone can
// leave a symbolic link under a name another user's program will open: a
// printer file appended to, a WAV file truncated. Such a link is not
// followed when its owner is neither the user running gav nor the folder's
// owner. The rule is checked for each link the path names, at any depth,
// and along the chain of links its last name leads through; a refused path
// opens nothing. The result names the file at the end of the chain, and the
// caller opens it with `no_follow` among its flags (O_NOFOLLOW), so a link
// put there meanwhile fails the open rather than being followed. A link of
// /proc that names no path (/dev/stdout on a pipe: "pipe:[1234]") ends the
// chain itself, opened as it is. It does not check links inside a link's
// target folder path, nor hard links.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace gav {

struct FollowedPath {
  std::string path;            // the file at the end of the links
  std::string planted;         // the link that is not followed; empty when none is
  int no_follow = O_NOFOLLOW;  // for the open's flags: 0 when the end is a link of /proc
};

namespace planted_links_detail {

inline std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// True when `link`, a symbolic link, lies in a shared folder and belongs to
// someone other than the user and the folder's owner.
inline bool Planted(const std::string& link, const struct stat& link_status) {
  struct stat folder {};
  if (::stat(FolderOf(link).c_str(), &folder) != 0) return false;
  const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  return shared && link_status.st_uid != ::geteuid() && link_status.st_uid != folder.st_uid;
}

// The first link among the path's names that is planted, or empty.
inline std::string PlantedName(const std::string& path) {
  for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string name = path.substr(0, end);
    struct stat status {};
    if (!name.empty() && ::lstat(name.c_str(), &status) == 0 && S_ISLNK(status.st_mode) &&
        Planted(name, status))
      return name;
    if (end == std::string::npos) return {};
  }
}

}  // namespace planted_links_detail

inline FollowedPath FollowUnplantedLinks(const std::string& path) {
  using namespace planted_links_detail;
  constexpr int kMostLinks = 40;  // the kernel's own limit; past it the open fails with ELOOP
  std::string current = path;
  for (int hop = 0; hop < kMostLinks; ++hop) {
    if (std::string planted = PlantedName(current); !planted.empty()) return {current, planted};
    struct stat status {};
    if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return {current, {}};
    std::string target(static_cast<std::size_t>(status.st_size) + 256, '\0');
    const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
    if (length < 0 || static_cast<std::size_t>(length) == target.size()) return {current, {}};
    target.resize(static_cast<std::size_t>(length));
    if (!target.starts_with('/')) {
      const std::size_t slash = current.rfind('/');
      if (slash != std::string::npos) target = current.substr(0, slash + 1) + target;
    }
    // A link that leads to a file though its text names none is one of /proc's.
    struct stat through {};
    struct stat named {};
    if (::stat(current.c_str(), &through) == 0 && ::lstat(target.c_str(), &named) != 0)
      return {current, {}, 0};
    current = target;
  }
  return {current, {}};
}

}  // namespace gav
