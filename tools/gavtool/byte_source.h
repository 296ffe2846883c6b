// A source of bytes read in order: a file, a pipe, or bytes in memory.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gav::tool {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to count bytes; 0 only at the end. Throws ToolError when reading fails.
  virtual std::size_t Read(std::uint8_t* out, std::size_t count) = 0;
};

}  // namespace gav::tool
