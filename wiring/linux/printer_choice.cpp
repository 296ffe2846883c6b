#include "wiring/linux/printer_choice.h"

#include <string_view>
#include <utility>

#include "paper/rendered_page.h"
#include "platform/cups/cups_module.h"
#include "platform/posix/file_printer.h"
#include "wiring/linux/back_end_module.h"

namespace gav {
namespace {

struct TroubleWords {
  QueueTrouble trouble;
  std::string_view text;  // "@" stands for the queue's name
};

// What a queue that was not ready was, said at the end of the run.
constexpr TroubleWords kTroubleWords[] = {
    {QueueTrouble::kNoServer, "the CUPS server for @ could not be reached or did not answer"},
    {QueueTrouble::kNoDestination, "there was no default CUPS destination"},
    {QueueTrouble::kNoSuchQueue, "the CUPS server had no queue @"},
    {QueueTrouble::kStopped, "CUPS queue @ was stopped"},
    {QueueTrouble::kNotAccepting, "CUPS queue @ was not accepting jobs"},
    {QueueTrouble::kOther, "CUPS queue @ was in a state that takes no jobs"},
};

std::optional<std::string> QueueTroubleWords(QueueTrouble trouble, const std::string& queue) {
  for (const TroubleWords& row : kTroubleWords) {
    if (row.trouble != trouble) continue;
    std::string words(row.text);
    if (const auto at = words.find('@'); at != std::string::npos)
      words.replace(at, 1, queue.empty() ? "the default destination" : queue);
    return words;
  }
  return std::nullopt;
}

}  // namespace

MadePrinter MakePrinter(const PrinterSetting& setting) {
  if (!setting.queue) {
    const bool named = setting.path.has_value();
    return {std::make_unique<FilePrinter>(setting.path, setting.status), [] { return false; },
            [] { return QueueTrouble::kNone; },
            [named]() -> std::optional<std::string> {
              if (named) return std::nullopt;
              return std::string();
            }};
  }
  CupsPrinterOptions options;
  options.queue = *setting.queue;
  options.format = setting.format;
  options.status = setting.status;
  options.renderer = paper::RenderPage;
  // Without the CUPS module (or libcups) the queue reads as one whose server
  // cannot be reached: no printer, unless a fixed status byte says otherwise.
  const CupsModule* cups = OpenModule<CupsModule>("cups");
  if (cups == nullptr) {
    // A copy sent while a fixed status byte says ready goes nowhere: lost.
    const bool status_fixed = setting.status.has_value();
    const auto trouble = [status_fixed] {
      return status_fixed ? QueueTrouble::kNone : QueueTrouble::kNoServer;
    };
    return {std::make_unique<FilePrinter>(std::nullopt, setting.status), [] { return true; },
            trouble,
            [trouble, name = *setting.queue] { return QueueTroubleWords(trouble(), name); }};
  }
  CupsQueue queue = cups->open_queue(std::move(options));
  std::function<QueueTrouble()> trouble = queue.trouble;
  return {std::move(queue.port), std::move(queue.copy_lost), std::move(queue.trouble),
          [trouble, name = *setting.queue] { return QueueTroubleWords(trouble(), name); }};
}

}  // namespace gav
