// The PC speaker and the millisecond wait.
#pragma once

namespace gav {

class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void Sound(unsigned hertz) = 0;
  virtual void NoSound() = 0;
  virtual void Delay(unsigned milliseconds) = 0;
};

}  // namespace gav
