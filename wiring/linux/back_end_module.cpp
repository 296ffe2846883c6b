#include "wiring/linux/back_end_module.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

#include "wiring/linux/driver_search.h"

namespace gav {

namespace {

// Only an executable inside the build tree trusts the build tree's folder:
// an installed gav never loads code from where it was built.
bool RunsFromBuildTree(std::string_view executable) {
  const std::string_view tree = GAV_BUILD_TREE;
  return executable.size() > tree.size() && executable.starts_with(tree) &&
         executable[tree.size()] == '/';
}

const void* OpenFromFolders(const std::string& name) {
  const std::string entry = "gav_" + name + "_module";
  for (const std::string& folder : ModuleFolders(ExecutablePath())) {
    const std::string path = folder + "/" + name + ".so";
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) continue;
    using Entry = const void* (*)();
    // POSIX guarantees a function's address survives the round trip
    // through dlsym's void*.
    const auto table_of = reinterpret_cast<Entry>(::dlsym(module, entry.c_str()));
    if (table_of != nullptr) return table_of();
    ::dlclose(module);
  }
  return nullptr;
}

}  // namespace

std::vector<std::string> ModuleFolders(std::string_view executable) {
  std::vector<std::string> folders;
  const std::string own_folder = FolderOf(executable);
  if (own_folder.empty()) return folders;
  folders.push_back(own_folder + "/" + GAV_MODULE_FOLDER);
  if (RunsFromBuildTree(executable)) folders.emplace_back(GAV_BUILD_MODULE_FOLDER);
  return folders;
}

const void* OpenModuleTable(std::string_view name) {
  static std::mutex opened_lock;
  static std::map<std::string, const void*, std::less<>> opened;
  const std::lock_guard<std::mutex> hold(opened_lock);
  const auto found = opened.find(name);
  if (found != opened.end()) return found->second;
  const void* table = OpenFromFolders(std::string(name));
  opened.emplace(std::string(name), table);
  return table;
}

}  // namespace gav
