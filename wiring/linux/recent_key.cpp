/*
 * Passes reads through to the keyboard below and keeps the last positive result, which is looked
 * up in the scan code table only when its name is asked for.
 */
#include "wiring/linux/recent_key.h"

#include "platform/pc/scan_codes.h"

namespace gav {

int RecentKey::ReadKey() {
  const int key = below_.ReadKey();
  if (key > 0) last_ = static_cast<std::uint8_t>(key);
  return key;
}

std::string_view RecentKey::LastKeyName() const {
  if (last_ == 0) return {};
  const pc::ScanCodeRow* row = pc::FindScanCode(last_);
  return row != nullptr ? row->name : std::string_view{};
}

}  // namespace gav
