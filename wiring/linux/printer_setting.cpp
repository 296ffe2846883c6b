/*
 * Sorts a printer's name by its cups: prefix into the path or the queue of the setting and clears
 * the other, so a later name fully replaces an earlier one of the other kind.
 */
#include "wiring/linux/printer_setting.h"

namespace gav {

namespace {

// The names CUPS gives queues: printable, no blanks, no / \ # ' or ".
bool IsQueueName(std::string_view name) {
  constexpr std::size_t kLongestName = 127;
  if (name.size() > kLongestName) return false;
  for (const char c : name) {
    // Taken as unsigned, so that bytes from 0x80 up, as in UTF-8 names, do not compare as negative
    // numbers and fail the blank test.
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F) return false;
    if (c == '/' || c == '\\' || c == '#' || c == '\'' || c == '"') return false;
  }
  return true;
}

}  // namespace

std::string ReadPrinterName(std::string_view name, PrinterSetting& setting) {
  constexpr std::string_view kCups = "cups:";
  if (!name.starts_with(kCups)) {
    setting.path = std::string(name);
    setting.queue.reset();
    return {};
  }
  const std::string_view queue = name.substr(kCups.size());
  // An empty queue passes: the setting then holds an empty string, which is not the same as no
  // queue.
  if (!IsQueueName(queue)) {
    return "a queue name is up to 127 printable characters without blanks, / \\ # ' or \"";
  }
  setting.queue = std::string(queue);
  setting.path.reset();
  return {};
}

}  // namespace gav
