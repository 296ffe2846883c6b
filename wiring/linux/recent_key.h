// The keyboard as the core reads it, remembering the last key byte read, so
// the wiring can name the key a device answered (the hard-copy key whose
// readiness test found no printer). It changes no byte and no wait: every
// call goes to the keyboard below.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/keyboard.h"

namespace gav {

class RecentKey : public Keyboard {
 public:
  explicit RecentKey(Keyboard& below) : below_(below) {}

  bool KeyWaiting() override { return below_.KeyWaiting(); }
  int ReadKey() override;
  bool BreakPending() override { return below_.BreakPending(); }
  void DiscardTypeAhead() override { below_.DiscardTypeAhead(); }

  // The name of the last key byte other than the extended keys' leading 0:
  // "F1" for 3Bh, whether it came as F1 or as ';', which gav takes alike;
  // empty before any key or for a byte no extended key gives.
  std::string_view LastKeyName() const;

 private:
  Keyboard& below_;
  std::uint8_t last_ = 0;
};

}  // namespace gav
