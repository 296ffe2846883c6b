// DOS directory search: find first with a pattern and an attribute mask, find next.
//
// A search that succeeds writes the entry into the record; one that fails
// leaves the record as it was.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace gav {

struct SearchRecord {
  std::array<std::uint8_t, 21> reserved{};  // the platform's search state
  std::uint8_t attribute = 0;
  std::uint32_t time_and_date = 0;
  std::uint32_t size = 0;
  std::string name;
};

class DirectorySearch {
 public:
  virtual ~DirectorySearch() = default;
  virtual bool FindFirst(std::string_view pattern, std::uint8_t attribute_mask,
                         SearchRecord& record) = 0;
  virtual bool FindNext(SearchRecord& record) = 0;
};

}  // namespace gav
