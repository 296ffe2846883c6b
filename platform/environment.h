// How a setting is looked up: by its variable's name, null when unset. The
// wiring passes getenv; tests pass a table.
#pragma once

#include <functional>

namespace gav {

using Environment = std::function<const char*(const char* name)>;

}  // namespace gav
