// GAV_DISPLAY=none: graphics mode that shows nothing anywhere. The page is
// still written by the renderers; nobody looks at it.
#pragma once

#include <string_view>

#include "platform/display.h"

namespace gav {

class NullDisplay : public Display {
 public:
  void Open() override {}
  void Present(const HerculesPage&) override {}
  void Close() override {}
  void SetTitle(std::string_view) override {}
};

}  // namespace gav
