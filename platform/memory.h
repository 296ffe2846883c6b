// The run-time memory pool, from which the one Picture is taken.
#pragma once

#include <cstddef>

namespace gav {

class MemoryPool {
 public:
  virtual ~MemoryPool() = default;
  // True when `bytes` can be handed out; the pool then keeps them reserved.
  virtual bool Reserve(std::size_t bytes) = 0;
};

}  // namespace gav
