// Small helpers over pictures and pages for the screen tests.
#pragma once

#include <cstdint>
#include <memory>

#include "picture/picture.h"
#include "platform/pc/page.h"

namespace gav::testing {

inline std::unique_ptr<HerculesPage> FilledPage(std::uint8_t byte) {
  auto page = std::make_unique<HerculesPage>();
  page->fill(byte);
  return page;
}

// Bytes 7830 to 8191 of each bank lie past its 87 scan lines.
inline bool InBankTail(std::size_t offset) {
  return offset % 8192 >= 7830;
}

}  // namespace gav::testing
