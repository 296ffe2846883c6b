// The back ends whose libraries are large (the window, sound, terminal
// graphics, CUPS) are built as modules, shared objects that the wiring opens
// when it chooses one, so a run that uses none of them loads none of their
// libraries.
//
// Each module hands back one table of factory functions from its one C entry
// point, gav_NAME_module; the table's type lives in the back end's folder
// (NAME_module.h). The modules are searched for in the installed module
// folder beside the executable (GAV_MODULE_FOLDER from the executable's
// folder, ../libexec/gav under the install prefix) and, for an executable that
// runs from the build tree, in the build tree's module folder. A module is
// opened once and stays loaded: what it made lives until the run ends.
//
// This does not say why a module is missing: a caller treats "no table" as
// the back end that cannot be had.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gav {

// The folders searched for a module, in order, for the executable's path
// (empty when unknown: no folder).
std::vector<std::string> ModuleFolders(std::string_view executable);

// The table of module `name` (the file NAME.so, the entry gav_NAME_module),
// or null when no folder holds a module that opens and has the entry.
const void* OpenModuleTable(std::string_view name);

template <typename Table>
const Table* OpenModule(std::string_view name) {
  return static_cast<const Table*>(OpenModuleTable(name));
}

}  // namespace gav
