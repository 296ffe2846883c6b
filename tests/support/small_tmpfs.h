// A small file system of its own at a folder, for the tests of a disk that
// fills up, when this machine lets the test mount one (root, a tmpfs);
// unmounted when the object goes. A test that gets none skips.
#pragma once

#include <sys/mount.h>

#include <filesystem>
#include <string>

namespace gav::testing {

class SmallTmpfs {
 public:
  // `size` as mount(8) takes it: "64k".
  SmallTmpfs(const std::filesystem::path& where, const std::string& size) : where_(where) {
    std::filesystem::create_directory(where_);
    mounted_ = ::mount("tmpfs", where_.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
  }
  ~SmallTmpfs() {
    if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
  }
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;
  bool Mounted() const { return mounted_; }

 private:
  std::filesystem::path where_;
  bool mounted_ = false;
};

}  // namespace gav::testing
