// DOS standard output, which only the run-time error report uses.
#pragma once

#include <string_view>

namespace gav {

class StandardOutput {
 public:
  virtual ~StandardOutput() = default;
  virtual void Write(std::string_view text) = 0;
};

}  // namespace gav
